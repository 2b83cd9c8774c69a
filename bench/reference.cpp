// lumarest-reference: the engine's floor for the start-up benchmark.
//
// The plainest program that does what Lumarest does at start: one gtkmm
// window with a notebook of three WebKit views, each loading one of the
// three addresses given on the command line. Every view gets its own web
// process, the engine's default settings and the default network session;
// nothing else is set up (no toolbar, no status bar, no signal handlers).
// Whatever Lumarest costs beyond this program is Lumarest's own doing.
//
//   lumarest-reference URL1 URL2 URL3
#include <gtkmm.h>
#include <webkit/webkit.h>

#include <array>
#include <cstdio>
#include <memory>
#include <string>

namespace {

// About the size of Lumarest's window, so that both draw the same area.
constexpr int kWidth = 895;
constexpr int kHeight = 685;

class ReferenceWindow : public Gtk::Window {
 public:
  explicit ReferenceWindow(const std::array<std::string, 3>& addresses) {
    set_title("lumarest-reference");
    set_default_size(kWidth, kHeight);
    set_child(notebook_);
    int index = 1;
    for (const std::string& address : addresses) {
      // webkit_web_view_new gives a view with its own web process in the
      // default network session.
      GtkWidget* view = webkit_web_view_new();
      notebook_.append_page(*Glib::wrap(view), "Page " + std::to_string(index++));
      webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), address.c_str());
    }
  }

 private:
  Gtk::Notebook notebook_;
};

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: lumarest-reference URL1 URL2 URL3\n");
    return 2;
  }
  const std::array<std::string, 3> addresses{argv[1], argv[2], argv[3]};
  auto app = Gtk::Application::create("org.lumarest.BenchReference", Gio::Application::Flags::NON_UNIQUE);
  // Closing the window takes it out of the application, which then ends;
  // the window itself goes when main returns.
  std::unique_ptr<ReferenceWindow> window;
  app->signal_activate().connect([&] {
    window = std::make_unique<ReferenceWindow>(addresses);
    app->add_window(*window);
    window->present();
  });
  // The addresses were taken above; GApplication is given no arguments so
  // that it does not try to open them as files.
  return app->run(0, nullptr);
}
