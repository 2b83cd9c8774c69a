// PressTracker; see press_tracker.h.
#include "lumarest/gtk/press_tracker.h"

namespace lumarest::gtk {

// The legacy controller sees every event in the capture phase, before the
// page. gtkmm 4.8 has no wrapper of it.
PressTracker::PressTracker(WebKitWebView* view, std::chrono::milliseconds gestureLifetime)
    : gestureLifetime_(gestureLifetime),
      input_(gtk_event_controller_legacy_new()),
      inputSignal_(input_, "event", G_CALLBACK(OnInput), this) {
  gtk_event_controller_set_propagation_phase(input_, GTK_PHASE_CAPTURE);
  // The view takes over the reference to the controller here.
  gtk_widget_add_controller(GTK_WIDGET(view), input_);
}

bool PressTracker::recent() const {
  const auto lifetime = std::chrono::duration_cast<std::chrono::microseconds>(gestureLifetime_);
  // Until a first press is counted, lastPressAt_ means nothing, hence the test of presses_. Both
  // sides are in microseconds: a lifetime of 2 ms becomes 2000, and an age of exactly 2000 is no
  // longer recent.
  return presses_ != 0 && g_get_monotonic_time() - lastPressAt_ < lifetime.count();
}

gboolean PressTracker::OnInput(GtkEventControllerLegacy*, GdkEvent* event, gpointer data) {
  auto* self = static_cast<PressTracker*>(data);
  using browse::InputKind;
  InputKind kind = InputKind::Other;
  unsigned key = 0;
  switch (gdk_event_get_event_type(event)) {
    case GDK_BUTTON_PRESS: kind = InputKind::ButtonPress; break;
    case GDK_TOUCH_BEGIN: kind = InputKind::TouchBegin; break;
    case GDK_KEY_PRESS: kind = InputKind::KeyPress; break;
    case GDK_KEY_RELEASE: kind = InputKind::KeyRelease; break;
    default: return FALSE;
  }
  // GDK gives a keycode for key events only; presses of buttons and touches keep key 0.
  if (kind == InputKind::KeyPress || kind == InputKind::KeyRelease) key = gdk_key_event_get_keycode(event);
  // Releases go to the rule as well as presses, and it takes milliseconds, while lastPressAt_
  // stays in microseconds.
  if (self->rule_.IsNewPress(kind, key, g_get_monotonic_time() / 1000)) {
    ++self->presses_;
    self->lastPressAt_ = g_get_monotonic_time();
  }
  // FALSE on every path lets the event travel on to the page.
  return FALSE;
}

}  // namespace lumarest::gtk
