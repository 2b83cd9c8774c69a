// A key of the window's or of a view's own, and what it does.
#pragma once

#include <functional>
#include <utility>

#include <gtkmm.h>

namespace lumarest::gtk {

// Adds to controller a shortcut for trigger (GTK's syntax: "F5|<Control>r")
// that runs action and takes the key, so that nothing after it sees it.
inline void AddShortcut(Gtk::ShortcutController& controller, const char* trigger, std::function<void()> action) {
  controller.add_shortcut(Gtk::Shortcut::create(
      Gtk::ShortcutTrigger::parse_string(trigger),
      Gtk::CallbackAction::create([action = std::move(action)](Gtk::Widget&, const Glib::VariantBase&) {
        action();
        return true;
      })));
}

}  // namespace lumarest::gtk
