// The application's start: its one window, made when the application is
// activated, and what happens when that window cannot be made.
//
// A second activation (a second start of the program, handed over to the
// running one) presents the window that is there. A window whose
// construction throws leaves nothing to show: the program says why on
// stderr, where a desktop's session log keeps it, and ends with status 1
// rather than running on with no window or ending as if all were well.
#pragma once

#include <functional>

#include <gtkmm.h>

namespace lumarest::gtk {

// Runs app until its window is gone; make builds the window (the
// application owns it from then on, and deletes it when it is hidden).
// Returns the program's exit status.
int RunWithOneWindow(const Glib::RefPtr<Gtk::Application>& app, std::function<Gtk::Window*()> make);

}  // namespace lumarest::gtk
