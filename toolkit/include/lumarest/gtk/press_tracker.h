// PressTracker: the user's presses in one browser view, counted, with the
// time of the last one.
//
// What a page asks for (a window elsewhere, printing, a download) counts
// as the user's wish only just after a press of the user's, and only once
// per press: the tracker numbers the presses so that a rule can tell one
// press from the next, and says whether the latest came within the
// gesture's lifetime (platform/timings.h). Which input events are presses
// is browse/user_presses.h's rule: a held key's repeats are none.
//
// The events are seen before the page gets them, and passed on untouched.
#pragma once

#include <chrono>

#include <gtkmm.h>
#include <webkit/webkit.h>

#include "lumarest/browse/user_presses.h"
#include "lumarest/gtk/glib_handles.h"

namespace lumarest::gtk {

class PressTracker {
 public:
  // Adds an input controller to view; view must outlive the tracker or
  // take the controller with it.
  PressTracker(WebKitWebView* view, std::chrono::milliseconds gestureLifetime);
  PressTracker(const PressTracker&) = delete;
  PressTracker& operator=(const PressTracker&) = delete;

  // The number of the latest press: 0 before the first.
  unsigned latest() const { return presses_; }
  // There was a press, and it came within the gesture's lifetime.
  bool recent() const;

 private:
  static gboolean OnInput(GtkEventControllerLegacy*, GdkEvent* event, gpointer self);

  std::chrono::milliseconds gestureLifetime_;
  browse::UserPresses rule_;
  unsigned presses_ = 0;
  gint64 lastPressAt_ = 0;
  GtkEventController* input_;  // owned by the view
  SignalConnection inputSignal_;
};

}  // namespace lumarest::gtk
