// What screen readers are told about the window's controls.
//
// GTK names a button from its caption and a label from its text by itself;
// a control that shows no text of its own gets its name here, and a box is
// named by the label beside it. Containers that only place other controls
// are left out of the accessible tree, so that a screen reader goes from
// the window straight to the controls.
#pragma once

#include <string>

#include <gtkmm.h>

namespace lumarest::gtk {

// The name a screen reader reads for the widget.
void SetAccessibleName(Gtk::Widget& widget, const std::string& name);

// The widget is named by what LABEL says (a label placed beside it).
void SetAccessibleLabelledBy(Gtk::Widget& widget, Gtk::Widget& label);

// The widget only places or decorates others: it is not presented, its
// children are. Must be called before the widget is first shown.
void SetPresentational(Gtk::Widget& widget);

// The button that opens the list of a combo box or drop-down list, which
// reaches screen readers on its own; null when there is none.
Gtk::Widget* DropDownButton(Gtk::Widget& box);

// Names the parts that the toolkit's own composite widgets bring inside
// WIDGET (the scroll bars of a scrolled window, the column headers of a
// column view), which screen readers would otherwise hear by their class
// names, and hides the undecorated inner parts of a scroll bar.
void NameToolkitParts(Gtk::Widget& widget);

// The widget's role, for a plain container that stands for something
// (the status bar). Must be called before the widget is first shown.
void SetAccessibleRole(Gtk::Widget& widget, GtkAccessibleRole role);

}  // namespace lumarest::gtk
