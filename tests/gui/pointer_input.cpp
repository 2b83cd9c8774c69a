// Real pointer and keyboard input; see pointer_input.h.
#include "pointer_input.h"

#include <cstdio>
#include <vector>

#include "gui_support.h"

namespace lumarest::testing {

std::optional<Point> ElementCentre(WebKitWebView* view, const std::string& selector) {
  const auto answer = RunScript(view, "(() => { const e = document.querySelector('" + selector +
                                          "'); if (!e) return ''; e.scrollIntoView({block: 'center'});"
                                          " const r = e.getBoundingClientRect();"
                                          " return (r.left + Math.min(r.width / 2, 20)) + ',' + (r.top + r.height / 2); })()");
  Point p;
  if (!answer || std::sscanf(answer->c_str(), "%lf,%lf", &p.x, &p.y) != 2) return std::nullopt;
  return p;
}

bool PointerTo(Gtk::Window& window, Gtk::Widget& widget, Point point, bool click) {
  double wx = 0, wy = 0;
  if (!widget.translate_coordinates(window, point.x, point.y, wx, wy)) return false;
  // The window's coordinates start inside the margins GTK keeps around a
  // window it decorates itself; xdotool counts from the surface's corner.
  double sx = 0, sy = 0;
  gtk_native_get_surface_transform(GTK_NATIVE(window.gobj()), &sx, &sy);
  std::vector<std::string> args = {"mousemove", "--window", std::to_string(WindowXid(window)),
                                   std::to_string(static_cast<int>(wx + sx)), std::to_string(static_cast<int>(wy + sy))};
  if (click) {
    args.insert(args.end(), {"click", "1"});
  }
  return Xdotool(args);
}

bool KeyboardFocusOn(Gtk::Window& window, Gtk::Widget& widget) {
  if (!Xdotool({"windowfocus", std::to_string(WindowXid(window))})) return false;
  if (!WaitFor([&] { return window.is_active(); }, 10s)) return false;
  widget.grab_focus();
  return WaitFor([&] {
    const Gtk::Widget* focus = window.get_focus();
    return focus != nullptr && (focus == &widget || focus->is_ancestor(widget));
  }, 10s);
}

}  // namespace lumarest::testing
