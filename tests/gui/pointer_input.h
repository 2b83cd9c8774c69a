// Real pointer and keyboard input for the GUI tests that need the engine
// to take an event for the user's: positions of a page's elements, pointer
// moves and clicks, and the keyboard focus, all through the X server
// (xdotool), so these tests run on X only.
#pragma once

#include <optional>
#include <string>

#include <gtkmm.h>
#include <webkit/webkit.h>

namespace lumarest::testing {

struct Point {
  double x = 0;
  double y = 0;
};

// The centre of the element that selector finds in view's page, in the
// view's coordinates, after scrolling it into the middle of the view (at
// most 20 pixels from its left edge, for a long link). The view shows the
// page at zoom 1 on a display of scale 1, so CSS pixels are the widget's
// pixels.
std::optional<Point> ElementCentre(WebKitWebView* view, const std::string& selector);

// Moves the real pointer to point of widget (in the widget's coordinates),
// and clicks the first button there when click is set.
bool PointerTo(Gtk::Window& window, Gtk::Widget& widget, Point point, bool click = false);

// Gives the window the X keyboard focus and widget the window's focus, so
// that keys sent through the X server reach widget.
bool KeyboardFocusOn(Gtk::Window& window, Gtk::Widget& widget);

}  // namespace lumarest::testing
