// The toolkit calls that GTK 4.10 replaced, each behind one wrapper named
// for what it does: the newer call where the build's GTK has it (Debian 13),
// the older one where it does not (Debian 12's GTK 4.8). The version checks
// live in newer_toolkit.cpp alone.
//
// Still on a call deprecated since 4.10, as nothing replaces it: the theme's
// named background colour (ThemeColours), and Gtk::ComboBoxText in
// simple_controls.h.
#pragma once

#include <string>

#include <gtkmm.h>

namespace lumarest::gtk {

enum class AlertKind { Error, Warning };

// A message over parent that the user reads and closes with its one
// button: a Gtk::AlertDialog from GTK 4.10 on, a Gtk::MessageDialog before.
// Either way the window on screen is a GtkMessageDialog with the headline
// as its text and the detail as its secondary text.
void ShowAlert(Gtk::Window& parent, const std::string& headline, const std::string& detail, AlertKind kind);

// The colours the display's theme draws text and the window's background
// in, or false where the theme names none.
bool ThemeColours(Gdk::RGBA& text, Gdk::RGBA& background);

}  // namespace lumarest::gtk
