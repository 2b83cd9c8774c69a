// StartupMark; see startup_marks.h.
#include "lumarest/gtk/startup_marks.h"

#include <glib.h>

namespace lumarest::gtk {

void StartupMark(const char* step) {
  g_log("lumarest-startup", G_LOG_LEVEL_DEBUG, "mark %.3f %s",
        static_cast<double>(g_get_monotonic_time()) / 1000.0, step);
}

void MarkFirstFrame(Gtk::Window& window) {
  window.signal_realize().connect([&window] {
    GdkFrameClock* clock = gdk_surface_get_frame_clock(gtk_native_get_surface(GTK_NATIVE(window.gobj())));
    if (clock == nullptr) return;
    // The handler takes itself off after the first paint.
    auto* id = new gulong(0);
    *id = g_signal_connect_data(
        clock, "after-paint",
        G_CALLBACK(+[](GdkFrameClock* source, gpointer data) {
          StartupMark("first frame drawn");
          g_signal_handler_disconnect(source, *static_cast<gulong*>(data));
        }),
        id, [](gpointer data, GClosure*) { delete static_cast<gulong*>(data); }, static_cast<GConnectFlags>(0));
  });
}

}  // namespace lumarest::gtk
