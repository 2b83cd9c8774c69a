// Start-up marks: when each step of the start happened, for the start-up
// benchmark's timeline.
//
// Each mark is one debug message of the log domain "lumarest-startup",
// "mark <ms> <step>", the time read from CLOCK_MONOTONIC (the clock the
// benchmark stamps its own events with). GLib prints debug messages only
// when G_MESSAGES_DEBUG names the domain, so a normal start writes nothing
// and a mark costs one check.
#pragma once

#include <gtkmm.h>

namespace lumarest::gtk {

// Logs one mark; step is a short phrase in lower case.
void StartupMark(const char* step);

// Runs then once, right after the window has painted its first frame
// (after GTK has drawn it, in the frame clock's paint phase). Call before
// the window is realized. A slot of a sigc::trackable object that is gone
// by then does nothing.
void AfterFirstFrame(Gtk::Window& window, const sigc::slot<void()>& then);

// Logs "first frame drawn" after the window's first frame is painted.
void MarkFirstFrame(Gtk::Window& window);

}  // namespace lumarest::gtk
