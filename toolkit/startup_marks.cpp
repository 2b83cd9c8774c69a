// StartupMark; see startup_marks.h.
#include "lumarest/gtk/startup_marks.h"

#include <glib.h>

#include <memory>

namespace lumarest::gtk {

// Logs start-up steps in milliseconds of the monotonic clock (1234567 microseconds reads
// 1234.567), and runs a callback at the first paint after a window is realized.
void StartupMark(const char* step) {
  g_log("lumarest-startup", G_LOG_LEVEL_DEBUG, "mark %.3f %s",
        static_cast<double>(g_get_monotonic_time()) / 1000.0, step);
}

void AfterFirstFrame(Gtk::Window& window, const sigc::slot<void()>& then) {
  // The window has no frame clock before it is realized.
  window.signal_realize().connect([&window, then] {
    const auto clock = window.get_frame_clock();
    if (!clock) return;
    // Shared because the handler must hold its own connection, which exists only after connect()
    // returns.
    auto connection = std::make_shared<sigc::connection>();
    *connection = clock->signal_paint().connect([connection, then] {
      const sigc::slot<void()> run = then;  // disconnecting frees this lambda
      connection->disconnect();
      run();
    });
  });
}

void MarkFirstFrame(Gtk::Window& window) {
  AfterFirstFrame(window, [] { StartupMark("first frame drawn"); });
}

}  // namespace lumarest::gtk
