// The application's start; see application_start.h.
#include "lumarest/gtk/application_start.h"

#include <cstdio>
#include <exception>
#include <memory>
#include <string>

#include "lumarest/gtk/startup_marks.h"

namespace lumarest::gtk {

namespace {

// Why the window could not be made, from whatever its construction threw.
std::string WhyNotMade(std::exception_ptr thrown) {
  try {
    std::rethrow_exception(thrown);
  } catch (const Glib::Error& error) {
    return error.what();
  } catch (const std::exception& error) {
    return error.what();
  } catch (...) {
    return "an unknown error";
  }
}

void Present(Gtk::Application& app, const std::function<Gtk::Window*()>& make, int& status) {
  if (Gtk::Window* running = app.get_active_window()) {
    running->present();
    return;
  }
  StartupMark("activated");
  Gtk::Window* window = nullptr;
  try {
    window = make();
  } catch (...) {
    std::fprintf(stderr, "Lumarest could not start: its window could not be made (%s).\n",
                 WhyNotMade(std::current_exception()).c_str());
    status = 1;
    app.quit();
    return;
  }
  app.add_window(*window);
  window->signal_hide().connect([window] { delete window; });
  MarkFirstFrame(*window);
  window->present();
  StartupMark("window presented");
}

}  // namespace

int RunWithOneWindow(const Glib::RefPtr<Gtk::Application>& app, std::function<Gtk::Window*()> make) {
  auto status = std::make_shared<int>(0);
  // The handler holds the application by a plain pointer: its own
  // reference would keep the application alive for ever.
  app->signal_activate().connect([app = app.get(), make = std::move(make), status] { Present(*app, make, *status); });
  // argc/argv are not handed on: nothing on the command line is read.
  const int ran = app->run(0, nullptr);
  return *status != 0 ? *status : ran;
}

}  // namespace lumarest::gtk
