// Ports of the simple controls: the placed size of any widget, the status
// bar, and the text of entries and of the address box.
#pragma once

#include <string>

#include <gtkmm.h>

#include "lumarest/gtk/placed_layout.h"
#include "lumarest/platform/ports.h"

namespace lumarest::gtk {

// The container-side size of a widget placed in a PlacedLayout.
class PlacedSize : public virtual platform::Sizable {
 public:
  PlacedSize(PlacedLayout& layout, Gtk::Widget& widget) : layout_(&layout), widget_(&widget) {}
  void SetWidth(float twips) override { layout_->set_child_width(*widget_, twips); }
  void SetHeight(float twips) override { layout_->set_child_height(*widget_, twips); }

 private:
  PlacedLayout* layout_;
  Gtk::Widget* widget_;
};

// StatusBar1: one text panel along the bottom edge.
class StatusBarControl : public platform::StatusBar {
 public:
  StatusBarControl();
  Gtk::Widget& widget() { return box_; }
  void SetPanelText(int item, const std::string& text) override;
  std::string panel_text() const { return panel_.get_text(); }

 private:
  Gtk::Box box_;
  Gtk::Label panel_;
};

// A single- or multi-line text box.
class TextBoxControl : public platform::TextBox {
 public:
  explicit TextBoxControl(bool multiLine);
  Gtk::Widget& widget();
  std::string Text() const override;
  void SetText(const std::string& text) override;

 private:
  bool multiLine_;
  Gtk::Entry entry_;
  Gtk::ScrolledWindow scroller_;
  Gtk::TextView view_;
};

// Combo1: a drop-down combo box with an edit field whose list stays empty.
class AddressBoxControl : public platform::TextBox {
 public:
  AddressBoxControl();
  Gtk::ComboBoxText& widget() { return combo_; }
  Gtk::Entry& entry();
  std::string Text() const override;
  void SetText(const std::string& text) override;

 private:
  Gtk::ComboBoxText combo_{true};
};

}  // namespace lumarest::gtk
