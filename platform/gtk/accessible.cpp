// Accessible names and roles; see accessible.h.
#include "lumarest/gtk/accessible.h"

namespace lumarest::gtk {

void SetAccessibleName(Gtk::Widget& widget, const std::string& name) {
  gtk_accessible_update_property(GTK_ACCESSIBLE(widget.gobj()), GTK_ACCESSIBLE_PROPERTY_LABEL, name.c_str(), -1);
}

void SetAccessibleLabelledBy(Gtk::Widget& widget, Gtk::Widget& label) {
  gtk_accessible_update_relation(GTK_ACCESSIBLE(widget.gobj()), GTK_ACCESSIBLE_RELATION_LABELLED_BY, label.gobj(),
                                 nullptr, -1);
}

Gtk::Widget* DropDownButton(Gtk::Widget& box) {
  // The button lies a level or two down in the box's own parts.
  for (Gtk::Widget* part = box.get_first_child(); part != nullptr; part = part->get_next_sibling()) {
    if (dynamic_cast<Gtk::ToggleButton*>(part) != nullptr) return part;
    if (Gtk::Widget* inner = DropDownButton(*part); inner != nullptr) return inner;
  }
  return nullptr;
}

void SetAccessibleRole(Gtk::Widget& widget, GtkAccessibleRole role) {
  g_object_set(widget.gobj(), "accessible-role", role, nullptr);
}

void SetPresentational(Gtk::Widget& widget) { SetAccessibleRole(widget, GTK_ACCESSIBLE_ROLE_PRESENTATION); }

}  // namespace lumarest::gtk
