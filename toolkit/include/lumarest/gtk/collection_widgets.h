// The controls that only the collection pages use: the sorted list box,
// the list view in report view, the drop-down list, frames and the picture
// box.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include <glibmm/extraclassinit.h>
#include <gtkmm.h>

#include "lumarest/gtk/caption_label.h"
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

// The box of a drop-down list: the chosen item's text and an arrow, with
// the list's popover as a child. It is the one widget that takes the focus
// and the one a screen reader meets, a combo box. It asks for no minimum
// size (a chosen item longer than the box is cut at its edge), so the box is
// drawn in its rectangle whatever the theme's button sizes.
class DropDownListBox : public Glib::ExtraClassInit, public Gtk::Widget {
 public:
  DropDownListBox();
  Gtk::Label& text() { return text_; }

 protected:
  Gtk::SizeRequestMode get_request_mode_vfunc() const override;
  void measure_vfunc(Gtk::Orientation orientation, int forSize, int& minimum, int& natural,
                     int& minimumBaseline, int& naturalBaseline) const override;
  void size_allocate_vfunc(int width, int height, int baseline) override;

 private:
  static void ClassInit(void* klass, void* data);
  static void Dispose(GObject* object);

  CaptionLabel& text_ = Managed<CaptionLabel>();
  Gtk::Image& arrow_ = Managed<Gtk::Image>();
};

// A drop-down list that accepts no typing (Combo2); nothing is chosen at
// first, so it shows no text. It behaves as a drop-down list does with the
// keyboard: Up and Down (Home, End) change the choice with the list closed,
// a typed letter chooses the next item that starts with it, Alt+Down, F4
// and Space open the list, and Escape closes it without a change. The list
// is a list view in a popover; activating an item there chooses it.
//
// GTK's own drop-down is not used: on GTK 4.18 its selection picks the
// first item by itself whenever none is selected, and on every release the
// focus and the screen reader land on a toggle button inside it, not on the
// combo box (docs/widgets.md).
class DropDownListControl {
 public:
  explicit DropDownListControl(std::span<const std::string_view> items);
  ~DropDownListControl();
  DropDownListControl(const DropDownListControl&) = delete;
  DropDownListControl& operator=(const DropDownListControl&) = delete;
  Gtk::Widget& widget() { return box_; }
  const Glib::RefPtr<Gtk::StringList>& items() const { return items_; }
  // The chosen item's position, or GTK_INVALID_LIST_POSITION.
  guint selected() const { return chosen_; }
  void set_selected(guint position);
  // What the box shows: the chosen item, or nothing.
  std::string shown_text() const { return box_.text().get_text(); }
  // Opens and closes the list.
  void popup();
  void popdown() { popover_.popdown(); }
  Gtk::Popover& popover() { return popover_; }

 private:
  bool on_key(guint keyval, Gdk::ModifierType state);
  bool on_list_key(guint keyval, Gdk::ModifierType state);
  void hide_empty_text();
  void on_closed();

  DropDownListBox& box_ = Managed<DropDownListBox>();
  Gtk::Popover& popover_ = Managed<Gtk::Popover>();
  Gtk::ListView& list_ = Managed<Gtk::ListView>();
  Glib::RefPtr<Gtk::StringList> items_;
  Glib::RefPtr<Gtk::SingleSelection> highlight_;
  guint chosen_ = GTK_INVALID_LIST_POSITION;
  sigc::connection closed_;
};

}  // namespace lumarest::gtk
