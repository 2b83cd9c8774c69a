// Program entry: hands control to GTK with Form1 as the start-up window.
// The program reads no command line or configuration file; the site's
// address is compiled in. Of the environment it looks only at what GTK and
// the engine would read anyway: the runtime folder for the engine's sockets
// (runtime_folder.h), the base folders of its stores (see
// store_preparation.h), the drawing paths (render_paths.h) and the language
// (translations.h).
#include <gtkmm.h>

#include "lumarest/app/site_base_address.h"
#include "lumarest/app_identity.h"
#include "lumarest/gtk/application_start.h"
#include "lumarest/gtk/form1_window.h"
#include "lumarest/gtk/render_paths.h"
#include "lumarest/gtk/startup_marks.h"
#include "lumarest/gtk/translations.h"
#include "lumarest/gtk/web_session.h"
#include "lumarest/stores/runtime_folder.h"

int main(int, char**) {
  lumarest::gtk::StartupMark("main entered");
  // Before anything asks GLib for the folder; removed, if it is the
  // program's own, when the program ends.
  const lumarest::stores::RuntimeFolder runtimeFolder;
  // Before the stores' checks, whose findings are written for the user.
  lumarest::gtk::UseTranslations(lumarest::gtk::LocaleFolder());
  lumarest::gtk::SetAsideUnusableBaseFolders();
  lumarest::gtk::ChooseRenderPaths();
  // Making the views' network session starts the engine's network process,
  // which then loads and starts while GTK starts here, instead of while the
  // window is built. It needs no display. What its stores' preparation has
  // to tell the user waits here for the window.
  lumarest::gtk::StoreNotices storeNotices;
  lumarest::gtk::SharedNetworkSession(lumarest::platform::Timings{}.storeBusyWait, &storeNotices);
  // argv is not handed to GTK, so nothing would set the program name from
  // it: without this the X window's class would be empty and no desktop
  // could match the window to the desktop file's StartupWMClass.
  Glib::set_prgname(std::string(lumarest::kProgramName));
  Glib::set_application_name("Lumarest");
  // One instance per session: a second start hands over to the running
  // one, which presents its window, instead of opening a second window on
  // the same stores (the engine cannot share them between two programs).
  auto app = Gtk::Application::create(std::string(lumarest::kAppId));
  return lumarest::gtk::RunWithOneWindow(app, [&storeNotices] {
    return new lumarest::gtk::Form1Window(std::string(lumarest::app::SiteBaseAddress), {}, &storeNotices);
  });
}
