// The keys of the window's and of a view's own: one table of every key,
// what it does and where it works, from which the window and the views
// install their keys and the shortcuts window lists them, so that no key can
// be installed without being listed.
#pragma once

#include <functional>
#include <span>
#include <utility>

#include <glib/gi18n.h>
#include <gtkmm.h>

namespace lumarest::gtk {

// One key (or several that do the same) and what it does. trigger is in
// GTK's syntax, alternatives joined by "|" ("F5|<Control>r"); title is
// marked for translation and translated where it is shown.
struct KeyBinding {
  const char* trigger;
  const char* title;
};

namespace keys {

// The window's keys, wherever the focus is.
inline constexpr KeyBinding kFocusAddress{"<Control>l|F6|<Alt>d", N_("Put the focus in the address box")};
inline constexpr KeyBinding kCloseWindow{"<Control>w|<Control>q", N_("Close the window")};
inline constexpr KeyBinding kShowShortcuts{"<Control>question|<Control>F1", N_("Show the keyboard shortcuts")};

// A view's keys, while the view or its find bar has the focus.
inline constexpr KeyBinding kReload{"F5|<Control>r", N_("Reload the page")};
inline constexpr KeyBinding kBack{"<Alt>Left", N_("Go back one page")};
inline constexpr KeyBinding kForward{"<Alt>Right", N_("Go forward one page")};
inline constexpr KeyBinding kStop{"Escape", N_("Stop loading the page, or close the find bar")};
inline constexpr KeyBinding kPrint{"<Control>p", N_("Print the page")};
inline constexpr KeyBinding kZoomIn{"<Control>plus|<Control>equal|<Control>KP_Add", N_("Zoom in")};
inline constexpr KeyBinding kZoomOut{"<Control>minus|<Control>KP_Subtract", N_("Zoom out")};
inline constexpr KeyBinding kZoomReset{"<Control>0|<Control>KP_0", N_("Show the page at its normal size")};
inline constexpr KeyBinding kFind{"<Control>f", N_("Find in the page")};

// Keys that are no shortcut of ours but an entry's own activation: listed
// so the user finds them, installed by no controller.
inline constexpr KeyBinding kFindNext{"Return", N_("Go to the next match (in the find bar)")};
inline constexpr KeyBinding kLoadAddress{"Return", N_("Load the address (in the address box)")};

}  // namespace keys

// A titled group of keys, as the shortcuts window shows it.
struct KeyGroup {
  const char* title;
  std::span<const KeyBinding* const> keys;
};

// Every group of keys, in the order the shortcuts window shows them.
std::span<const KeyGroup> KeyGroups();

// The name of the shortcut controllers that hold the keys of the table, so
// that they can be told from GTK's own.
inline constexpr const char* kKeyControllerName = "lumarest-keys";

// A shortcut controller of the table's keys, taking them in the capture
// phase, before the focused widget (or a page) sees them.
inline Glib::RefPtr<Gtk::ShortcutController> MakeKeyController() {
  auto controller = Gtk::ShortcutController::create();
  controller->set_propagation_phase(Gtk::PropagationPhase::CAPTURE);
  controller->set_name(kKeyControllerName);
  return controller;
}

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

inline void AddShortcut(Gtk::ShortcutController& controller, const KeyBinding& key, std::function<void()> action) {
  AddShortcut(controller, key.trigger, std::move(action));
}

// A shortcuts window over parent that lists every group of KeyGroups(),
// its texts translated. Closing it hides it.
Gtk::Window* MakeShortcutsWindow(Gtk::Window& parent);

}  // namespace lumarest::gtk
