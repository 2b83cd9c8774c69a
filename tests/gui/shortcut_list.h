// What the GUI tests read of the keys: the keys installed on a widget and
// its ancestors by the program's key controllers, and the keys an open
// shortcuts window lists, each as key value and modifiers, so that the two
// can be compared whatever spelling of a key either side used.
#pragma once

#include <set>
#include <string>
#include <utility>

#include <gtkmm.h>

namespace lumarest::testing {

using Key = std::pair<guint, GdkModifierType>;

// The keys the program's key controllers take while widget has the focus:
// those of widget and of every widget it lies in, up to its window.
std::set<Key> InstalledKeys(Gtk::Widget& widget);

// The program's shortcuts window, where one is shown; else nullptr.
Gtk::Window* ShownShortcutsWindow();

// The keys a shortcuts window lists, and the titles it gives them.
std::set<Key> ListedKeys(Gtk::Window& shortcuts);
std::set<std::string> ListedTitles(Gtk::Window& shortcuts);

// "<Control>l" and the like, for messages.
std::string KeyName(const Key& key);

}  // namespace lumarest::testing
