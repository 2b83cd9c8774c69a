// Accessible names and roles; see accessible.h.
#include "lumarest/gtk/accessible.h"

#include <glib/gi18n.h>
#include <glibmm/ustring.h>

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

namespace {

bool OfType(const Gtk::Widget& widget, const char* typeName) {
  return g_strcmp0(G_OBJECT_TYPE_NAME(widget.gobj()), typeName) == 0;
}

// The text of the first label inside widget, or "".
std::string LabelText(Gtk::Widget& widget) {
  if (auto* label = dynamic_cast<Gtk::Label*>(&widget)) return label->get_text();
  for (Gtk::Widget* part = widget.get_first_child(); part != nullptr; part = part->get_next_sibling()) {
    if (std::string text = LabelText(*part); !text.empty()) return text;
  }
  return {};
}

// The labels inside widget, which is not shown yet, are not presented.
void PresentNoLabelsIn(Gtk::Widget& widget) {
  if (dynamic_cast<Gtk::Label*>(&widget) != nullptr) SetPresentational(widget);
  for (Gtk::Widget* part = widget.get_first_child(); part != nullptr; part = part->get_next_sibling()) {
    PresentNoLabelsIn(*part);
  }
}

void HideFromScreenReaders(Gtk::Widget& widget) {
  gtk_accessible_update_state(GTK_ACCESSIBLE(widget.gobj()), GTK_ACCESSIBLE_STATE_HIDDEN, TRUE, -1);
}

}  // namespace

void NameToolkitParts(Gtk::Widget& widget) {
  if (auto* bar = dynamic_cast<Gtk::Scrollbar*>(&widget)) {
    const bool vertical = bar->get_orientation() == Gtk::Orientation::VERTICAL;
    SetAccessibleName(*bar, vertical ? _("Vertical scroll bar") : _("Horizontal scroll bar"));
    // The bar is the control; its trough and slider are drawing only.
    for (Gtk::Widget* part = bar->get_first_child(); part != nullptr; part = part->get_next_sibling()) {
      HideFromScreenReaders(*part);
    }
    return;
  }
  int column = 0;
  for (Gtk::Widget* part = widget.get_first_child(); part != nullptr; part = part->get_next_sibling()) {
    if (OfType(*part, "GtkColumnViewTitle")) {
      // A column without a header is read by its place.
      const std::string title = LabelText(*part);
      SetAccessibleName(*part, title.empty() ? std::string(Glib::ustring::sprintf(_("Column %d"), column + 1)) : title);
      // Its empty label would be read out by its class name.
      if (title.empty()) PresentNoLabelsIn(*part);
      ++column;
      continue;
    }
    // A column view's first part is the row of its column headers, whatever
    // the release calls its class.
    if (dynamic_cast<Gtk::ColumnView*>(&widget) != nullptr && part == widget.get_first_child()) {
      SetAccessibleName(*part, _("Column headers"));
    }
    NameToolkitParts(*part);
  }
}

void SetAccessibleRole(Gtk::Widget& widget, GtkAccessibleRole role) {
  g_object_set(widget.gobj(), "accessible-role", role, nullptr);
}

void SetPresentational(Gtk::Widget& widget) { SetAccessibleRole(widget, GTK_ACCESSIBLE_ROLE_PRESENTATION); }

}  // namespace lumarest::gtk
