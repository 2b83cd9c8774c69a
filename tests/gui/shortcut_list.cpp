// The keys installed and listed; see shortcut_list.h.
//
// The shortcuts window's widgets are deprecated from GTK 4.18 on, so they
// are found by their type names and read through their properties, which
// builds without deprecation warnings on every release.
#include "shortcut_list.h"

#include <sstream>

#include "lumarest/gtk/shortcuts.h"

namespace lumarest::testing {
namespace {

// An alternative trigger holds exactly two triggers, either of which may be an alternative itself,
// so the recursion walks a binary tree down to its single keys. Triggers of other kinds, such as
// mnemonics, add nothing.
void CollectTrigger(GtkShortcutTrigger* trigger, std::set<Key>& keys) {
  if (GTK_IS_ALTERNATIVE_TRIGGER(trigger)) {
    CollectTrigger(gtk_alternative_trigger_get_first(GTK_ALTERNATIVE_TRIGGER(trigger)), keys);
    CollectTrigger(gtk_alternative_trigger_get_second(GTK_ALTERNATIVE_TRIGGER(trigger)), keys);
  } else if (GTK_IS_KEYVAL_TRIGGER(trigger)) {
    GtkKeyvalTrigger* key = GTK_KEYVAL_TRIGGER(trigger);
    // Lower-cased as in ListedKeys, since the sets compare exact pairs: Control with L and Control
    // with l must both become the pair for l. Modifiers are kept as they stand.
    keys.insert({gdk_keyval_to_lower(gtk_keyval_trigger_get_keyval(key)), gtk_keyval_trigger_get_modifiers(key)});
  }
}

void CollectController(GtkEventController* controller, std::set<Key>& keys) {
  if (!GTK_IS_SHORTCUT_CONTROLLER(controller)) return;
  // Controllers under another name, or with none (g_strcmp0 accepts null), are passed over, so
  // shortcuts from elsewhere don't count as installed.
  if (g_strcmp0(gtk_event_controller_get_name(controller), gtk::kKeyControllerName) != 0) return;
  GListModel* shortcuts = G_LIST_MODEL(controller);
  for (guint i = 0; i < g_list_model_get_n_items(shortcuts); ++i) {
    // The list hands out a reference of its own, while the trigger is only borrowed from the
    // shortcut, so it is read before the unref.
    auto* shortcut = static_cast<GtkShortcut*>(g_list_model_get_item(shortcuts, i));
    CollectTrigger(gtk_shortcut_get_trigger(shortcut), keys);
    g_object_unref(shortcut);
  }
}

// gtkmm may give a widget it wraps a type of its own, derived from GTK's.
bool IsOfType(Gtk::Widget& widget, const char* type) {
  // GTK registers a type on first use; until then the lookup gives 0 and no widget matches.
  const GType gtkType = g_type_from_name(type);
  return gtkType != 0 && g_type_is_a(G_OBJECT_TYPE(widget.gobj()), gtkType);
}

// Visits widget itself, then its descendants depth first, including children internal to GTK's
// widgets.
template <typename Visit>
void EachShortcut(Gtk::Widget& widget, Visit&& visit) {
  if (IsOfType(widget, "GtkShortcutsShortcut")) visit(widget);
  for (Gtk::Widget* child = widget.get_first_child(); child != nullptr; child = child->get_next_sibling()) {
    EachShortcut(*child, visit);
  }
}

// The property must hold a string: g_object_get writes a newly allocated copy into value, freed
// here. A null one reads as "".
std::string StringProperty(Gtk::Widget& widget, const char* name) {
  gchar* value = nullptr;
  g_object_get(widget.gobj(), name, &value, nullptr);
  std::string result = value != nullptr ? value : "";
  g_free(value);
  return result;
}

}  // namespace

std::set<Key> InstalledKeys(Gtk::Widget& widget) {
  std::set<Key> keys;
  for (Gtk::Widget* place = &widget; place != nullptr; place = place->get_parent()) {
    // The observing list is a new object owned by the caller, hence the unref after each ancestor.
    GListModel* controllers = gtk_widget_observe_controllers(place->gobj());
    for (guint i = 0; i < g_list_model_get_n_items(controllers); ++i) {
      auto* controller = static_cast<GtkEventController*>(g_list_model_get_item(controllers, i));
      CollectController(controller, keys);
      g_object_unref(controller);
    }
    g_object_unref(controllers);
  }
  return keys;
}

Gtk::Window* ShownShortcutsWindow() {
  for (Gtk::Window* window : Gtk::Window::list_toplevels()) {
    if (IsOfType(*window, "GtkShortcutsWindow") && window->get_visible()) return window;
  }
  return nullptr;
}

std::set<Key> ListedKeys(Gtk::Window& shortcuts) {
  std::set<Key> keys;
  EachShortcut(shortcuts, [&](Gtk::Widget& shortcut) {
    // One entry may list several keys separated by spaces: "<Control>question <Control>F1" gives
    // two. A word that doesn't parse is skipped, and an unset property gives none.
    std::istringstream accelerators(StringProperty(shortcut, "accelerator"));
    std::string accelerator;
    while (accelerators >> accelerator) {
      guint keyval = 0;
      GdkModifierType modifiers{};
      if (gtk_accelerator_parse(accelerator.c_str(), &keyval, &modifiers)) {
        keys.insert({gdk_keyval_to_lower(keyval), modifiers});
      }
    }
  });
  return keys;
}

std::set<std::string> ListedTitles(Gtk::Window& shortcuts) {
  std::set<std::string> titles;
  // An entry without a title adds "", which callers can look for; equal titles merge.
  EachShortcut(shortcuts, [&](Gtk::Widget& shortcut) { titles.insert(StringProperty(shortcut, "title")); });
  return titles;
}

std::string KeyName(const Key& key) {
  gchar* name = gtk_accelerator_name(key.first, key.second);
  std::string result = name;
  g_free(name);
  return result;
}

}  // namespace lumarest::testing
