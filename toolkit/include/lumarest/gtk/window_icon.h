// The window icon a window manager gets on a scaled screen.
//
// The icon theme picks the icon's SVG whenever the screen is scaled (the
// bundle's 32x32 PNG serves only an unscaled 32 pixels), but GTK 4.8 hands
// the X server the window icon at scale 1 only: 32 pixels, from the PNG, and
// 48 from the SVG. A window manager that shows the icon at twice that size
// then blows those up. FollowScaleWithIcon adds renderings at the window's
// scale to that list, each from the file the icon theme picks for it, so
// that at scale 2 the 64 and 96 pixel icons come from the SVG.
#pragma once

#include <string>

#include <gtkmm.h>

namespace lumarest::gtk {

// Gives window's X surface the icon iconName at 32 and 48 pixels for scale
// 1 and for the window's own scale, whenever it is realized or its scale
// changes. At scale 1 GTK's own list stays. Only X11 reads the list (on
// Wayland the compositor takes the icon from the application's ID).
void FollowScaleWithIcon(Gtk::Window& window, const std::string& iconName);

}  // namespace lumarest::gtk
