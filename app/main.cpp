// Program entry: hands control to GTK with Form1 as the start-up window.
// The program reads no command line or configuration file; the site's
// address is compiled in. Of the environment it looks only at what GTK and
// the engine would read anyway: the runtime folder for the engine's sockets
// (runtime_folder.h), the base folders of its stores (see web_session.h),
// the drawing paths (render_paths.h) and the language (translations.h).
#include <gtkmm.h>

#include "lumarest/app/site_base_address.h"
#include "lumarest/app_identity.h"
#include "lumarest/gtk/form1_window.h"
#include "lumarest/gtk/render_paths.h"
#include "lumarest/gtk/startup_marks.h"
#include "lumarest/gtk/translations.h"
#include "lumarest/gtk/web_browser.h"
#include "lumarest/gtk/web_session.h"
#include "lumarest/stores/runtime_folder.h"

int main(int, char**) {
  lumarest::gtk::StartupMark("main entered");
  // Before anything asks GLib for the folder; removed, if it is the
  // program's own, when the program ends.
  const lumarest::stores::RuntimeFolder runtimeFolder;
  lumarest::gtk::SetAsideUnusableBaseFolders();
  lumarest::gtk::ChooseRenderPaths();
  lumarest::gtk::UseTranslations(lumarest::gtk::LocaleFolder());
  // Making the views' network session starts the engine's network process,
  // which then loads and starts while GTK starts here, instead of while the
  // window is built. It needs no display.
  lumarest::gtk::SharedNetworkSession();
  // argv is not handed to GTK, so nothing would set the program name from
  // it: without this the X window's class would be empty and no desktop
  // could match the window to the desktop file's StartupWMClass.
  Glib::set_prgname(std::string(lumarest::kProgramName));
  Glib::set_application_name("Lumarest");
  // One instance per session: a second start hands over to the running
  // one, which presents its window, instead of opening a second window on
  // the same stores (the engine cannot share them between two programs).
  auto app = Gtk::Application::create(std::string(lumarest::kAppId));
  app->signal_activate().connect([app] {
    if (Gtk::Window* running = app->get_active_window()) {
      running->present();
      return;
    }
    lumarest::gtk::StartupMark("activated");
    auto* window = new lumarest::gtk::Form1Window(std::string(lumarest::app::SiteBaseAddress));
    app->add_window(*window);
    window->signal_hide().connect([window] { delete window; });
    lumarest::gtk::MarkFirstFrame(*window);
    window->present();
    lumarest::gtk::StartupMark("window presented");
  });
  // argc/argv are not handed on: nothing on the command line is read.
  return app->run(0, nullptr);
}
