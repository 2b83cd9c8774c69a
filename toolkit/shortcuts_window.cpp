// The table of keys (shortcuts.h) and the shortcuts window that lists it.
//
// GTK 4.8 gives no way to fill a shortcuts window from code, only from a
// builder description, so the window is described from the table at the
// moment it is opened, in the language the program runs in.
#include <string>

#include "lumarest/gtk/shortcuts.h"

namespace lumarest::gtk {
namespace {

constexpr const KeyBinding* kWindowKeys[] = {&keys::kFocusAddress, &keys::kLoadAddress, &keys::kCloseWindow,
                                             &keys::kShowShortcuts};
constexpr const KeyBinding* kPageKeys[] = {&keys::kReload,  &keys::kBack,    &keys::kForward,    &keys::kStop,
                                           &keys::kPrint,   &keys::kZoomIn,  &keys::kZoomOut,    &keys::kZoomReset,
                                           &keys::kFind,    &keys::kFindNext};

constexpr KeyGroup kGroups[] = {
    {N_("Window"), kWindowKeys},
    {N_("Page"), kPageKeys},
};

std::string Escaped(const std::string& text) {
  gchar* escaped = g_markup_escape_text(text.c_str(), -1);
  std::string result(escaped);
  g_free(escaped);
  return result;
}

// A trigger's alternatives, as the shortcuts window takes them: separated
// by spaces.
std::string Accelerators(const char* trigger) {
  std::string accelerators(trigger);
  for (char& c : accelerators) {
    if (c == '|') c = ' ';
  }
  return accelerators;
}

std::string Property(const char* name, const std::string& value) {
  return "<property name=\"" + std::string(name) + "\">" + Escaped(value) + "</property>";
}

std::string GroupDescription(const KeyGroup& group) {
  std::string xml = "<child><object class=\"GtkShortcutsGroup\">" + Property("title", _(group.title));
  for (const KeyBinding* key : group.keys) {
    xml += "<child><object class=\"GtkShortcutsShortcut\">" + Property("accelerator", Accelerators(key->trigger)) +
           Property("title", _(key->title)) + "</object></child>";
  }
  return xml + "</object></child>";
}

}  // namespace

std::span<const KeyGroup> KeyGroups() { return kGroups; }

Gtk::Window* MakeShortcutsWindow(Gtk::Window& parent) {
  std::string xml =
      "<interface><object class=\"GtkShortcutsWindow\" id=\"shortcuts\">"
      "<property name=\"modal\">1</property><property name=\"hide-on-close\">1</property>"
      "<child><object class=\"GtkShortcutsSection\"><property name=\"section-name\">keys</property>"
      "<property name=\"max-height\">16</property>";
  for (const KeyGroup& group : kGroups) xml += GroupDescription(group);
  xml += "</object></child></object></interface>";
  auto builder = Gtk::Builder::create_from_string(xml);
  auto* window = builder->get_widget<Gtk::Window>("shortcuts");
  window->set_transient_for(parent);
  return window;
}

}  // namespace lumarest::gtk
