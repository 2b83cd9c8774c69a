// The controls that only the collection pages use: the sorted list box,
// the list view in report view, the drop-down list, frames and the picture
// box.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include <gtkmm.h>

#include "lumarest/gtk/placed_layout.h"
#include "lumarest/gtk/simple_controls.h"
#include "lumarest/main_window/description.h"
#include "lumarest/platform/ports.h"

namespace lumarest::gtk {

// A sorted list box: AddItem puts an item at its sorted place, compared as
// a list box compares, case-insensitive and by the user's locale, an empty
// item before every item with text, and a new item after the items equal
// to it.
class ListBoxControl : public platform::ListBox {
 public:
  ListBoxControl();
  Gtk::Widget& widget() { return scroller_; }
  Gtk::ListBox& list() { return list_; }

  void AddItem(const std::string& item) override;
  std::int16_t ListIndex() const override;
  void RemoveItem(std::int16_t index) override;

  int ListCount() const { return static_cast<int>(items_.size()); }
  const std::string& List(int index) const { return items_.at(static_cast<std::size_t>(index)); }

 private:
  Gtk::ScrolledWindow& scroller_ = Managed<Gtk::ScrolledWindow>();
  Gtk::ListBox& list_ = Managed<Gtk::ListBox>();
  std::vector<std::string> items_;
  std::vector<std::string> keys_;  // collation keys, parallel to items_
};

// A list view in report view: column headers of fixed widths, no items.
class ListViewControl {
 public:
  explicit ListViewControl(std::span<const main_window::ListViewColumn> columns);
  Gtk::Widget& widget() { return scroller_; }
  Gtk::ColumnView& view() { return view_; }

 private:
  Gtk::ScrolledWindow& scroller_ = Managed<Gtk::ScrolledWindow>();
  Gtk::ColumnView& view_ = Managed<Gtk::ColumnView>();
};

// A drop-down list that accepts no typing; nothing is chosen at first, so
// it shows no text. GTK's own drop-down cannot be so on GTK 4.18: its
// selection picks the first item by itself whenever none is selected. This
// one is a menu button whose popover lists the items; a click on an item
// chooses it.
class DropDownListControl {
 public:
  explicit DropDownListControl(std::span<const std::string_view> items);
  Gtk::MenuButton& widget() { return button_; }
  const Glib::RefPtr<Gtk::StringList>& items() const { return items_; }
  // The chosen item's position, or GTK_INVALID_LIST_POSITION.
  guint selected() const { return chosen_; }
  void set_selected(guint position);

 private:
  Gtk::MenuButton& button_ = Managed<Gtk::MenuButton>();
  Gtk::Popover& popover_ = Managed<Gtk::Popover>();
  Gtk::ListView& list_ = Managed<Gtk::ListView>();
  Glib::RefPtr<Gtk::StringList> items_;
  guint chosen_ = GTK_INVALID_LIST_POSITION;
};

}  // namespace lumarest::gtk
