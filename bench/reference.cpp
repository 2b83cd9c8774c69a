// lumarest-reference: the engine's floor for the start-up benchmark.
//
// The plainest program that does what Lumarest does at start: one gtkmm
// window with a notebook of three WebKit views, each loading one of the
// three addresses given on the command line. Every view gets its own web
// process, the engine's default settings and the default network session;
// nothing else is set up (no toolbar, no status bar, no signal handlers but
// the start-up marks' below). Whatever Lumarest costs beyond this program is
// Lumarest's own doing.
//
// It logs the same start-up marks as Lumarest (a debug message of the domain
// "lumarest-startup" per step, printed only when G_MESSAGES_DEBUG names it),
// so that the benchmark's timeline can set the two side by side.
//
//   lumarest-reference URL1 URL2 URL3
#include <gtkmm.h>
#include <webkit/webkit.h>

#include <array>
#include <cstdio>
#include <memory>
#include <string>

namespace {

void Mark(const std::string& step) {
  g_log("lumarest-startup", G_LOG_LEVEL_DEBUG, "mark %.3f %s",
        static_cast<double>(g_get_monotonic_time()) / 1000.0, step.c_str());
}

void OnLoadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
  static constexpr const char* kNames[] = {"started", "redirected", "committed", "finished"};
  const auto which = static_cast<std::size_t>(event);
  if (which < std::size(kNames)) Mark("view " + std::to_string(GPOINTER_TO_INT(data)) + " load " + kNames[which]);
}

void OnAfterPaint(GdkFrameClock* clock, gpointer data) {
  Mark("first frame drawn");
  g_signal_handlers_disconnect_by_func(clock, reinterpret_cast<gpointer>(OnAfterPaint), data);
}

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
      g_signal_connect(view, "load-changed", G_CALLBACK(OnLoadChanged), GINT_TO_POINTER(index - 1));
      notebook_.append_page(*Glib::wrap(view), "Page " + std::to_string(index++));
      webkit_web_view_load_uri(WEBKIT_WEB_VIEW(view), address.c_str());
    }
    signal_realize().connect([this] {
      g_signal_connect(gdk_surface_get_frame_clock(gtk_native_get_surface(GTK_NATIVE(gobj()))), "after-paint",
                       G_CALLBACK(OnAfterPaint), nullptr);
    });
  }

 private:
  Gtk::Notebook notebook_;
};

}  // namespace

int main(int argc, char** argv) {
  Mark("main entered");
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
    Mark("activated");
    window = std::make_unique<ReferenceWindow>(addresses);
    Mark("loads requested");
    app->add_window(*window);
    window->present();
    Mark("window presented");
  });
  // The addresses were taken above; GApplication is given no arguments so
  // that it does not try to open them as files.
  return app->run(0, nullptr);
}
