// The collection pages' controls; see collection_widgets.h.
#include "lumarest/gtk/collection_widgets.h"

#include <algorithm>

#include "lumarest/gtk/accessible.h"
#include "lumarest/gtk/glib_handles.h"

namespace lumarest::gtk {
namespace {

// Case-insensitive, locale-aware order. An empty item's key is empty, so it
// comes before every item with text.
std::string CollationKey(const std::string& item) {
  const GChars folded(g_utf8_casefold(item.c_str(), static_cast<gssize>(item.size())));
  return GChars(g_utf8_collate_key(folded.get(), -1)).str();
}

}  // namespace

ListBoxControl::ListBoxControl() {
  list_.set_selection_mode(Gtk::SelectionMode::SINGLE);
  list_.add_css_class("lumarest-listbox");
  scroller_.set_child(list_);
  scroller_.set_policy(Gtk::PolicyType::AUTOMATIC, Gtk::PolicyType::AUTOMATIC);
  scroller_.add_css_class("lumarest-listbox");
}

void ListBoxControl::AddItem(const std::string& item) {
  std::string key = CollationKey(item);
  const auto at = std::upper_bound(keys_.begin(), keys_.end(), key);
  const auto position = static_cast<std::size_t>(at - keys_.begin());
  keys_.insert(at, std::move(key));
  items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(position), item);
  auto* label = Gtk::make_managed<Gtk::Label>(item);
  label->set_xalign(0.0f);
  list_.insert(*label, static_cast<int>(position));
}

std::int16_t ListBoxControl::ListIndex() const {
  const Gtk::ListBoxRow* row = list_.get_selected_row();
  return row != nullptr ? static_cast<std::int16_t>(row->get_index()) : std::int16_t{-1};
}

void ListBoxControl::RemoveItem(std::int16_t index) {
  if (index < 0 || static_cast<std::size_t>(index) >= items_.size()) {
    throw platform::PlatformError("invalid list index " + std::to_string(index));
  }
  Gtk::ListBoxRow* row = list_.get_row_at_index(index);
  list_.remove(*row);
  items_.erase(items_.begin() + index);
  keys_.erase(keys_.begin() + index);
}

ListViewControl::ListViewControl(std::span<const main_window::ListViewColumn> columns) {
  auto model = Gio::ListStore<Gtk::StringObject>::create();
  view_.set_model(Gtk::NoSelection::create(model));
  view_.set_show_column_separators(true);
  view_.set_reorderable(false);
  for (const main_window::ListViewColumn& column : columns) {
    auto factory = Gtk::SignalListItemFactory::create();
    factory->signal_setup().connect([](const Glib::RefPtr<Gtk::ListItem>& item) {
      auto* label = Gtk::make_managed<Gtk::Label>();
      label->set_xalign(0.0f);
      item->set_child(*label);
    });
    auto col = Gtk::ColumnViewColumn::create(std::string(column.header), factory);
    col->set_fixed_width(TwipsToPixels(static_cast<float>(column.widthTwips)));
    col->set_resizable(true);
    view_.append_column(col);
  }
  scroller_.set_child(view_);
  scroller_.set_policy(Gtk::PolicyType::AUTOMATIC, Gtk::PolicyType::AUTOMATIC);
}

DropDownListControl::DropDownListControl(std::span<const std::string_view> items) {
  std::vector<Glib::ustring> strings;
  for (const std::string_view item : items) strings.emplace_back(std::string(item));
  items_ = Gtk::StringList::create(strings);
  // The list's own selection only follows the pointer in the popover; what
  // is chosen is chosen_.
  auto highlight = Gtk::SingleSelection::create(items_);
  highlight->set_autoselect(false);
  highlight->set_can_unselect(true);
  highlight->set_selected(GTK_INVALID_LIST_POSITION);
  auto factory = Gtk::SignalListItemFactory::create();
  factory->signal_setup().connect([](const Glib::RefPtr<Gtk::ListItem>& item) {
    auto* label = Gtk::make_managed<Gtk::Label>();
    label->set_xalign(0.0f);
    item->set_child(*label);
  });
  factory->signal_bind().connect([](const Glib::RefPtr<Gtk::ListItem>& item) {
    auto text = std::dynamic_pointer_cast<Gtk::StringObject>(item->get_item());
    dynamic_cast<Gtk::Label*>(item->get_child())->set_text(text ? text->get_string() : "");
  });
  list_.set_model(highlight);
  list_.set_factory(factory);
  list_.set_single_click_activate(true);
  list_.signal_activate().connect([this](guint position) {
    set_selected(position);
    button_.popdown();
  });
  popover_.set_child(list_);
  button_.set_popover(popover_);
  button_.set_always_show_arrow(true);
  button_.add_css_class("lumarest-drop-down-list");
  SetAccessibleRole(button_, GTK_ACCESSIBLE_ROLE_COMBO_BOX);
  set_selected(GTK_INVALID_LIST_POSITION);
}

void DropDownListControl::set_selected(guint position) {
  chosen_ = position < items_->get_n_items() ? position : GTK_INVALID_LIST_POSITION;
  button_.set_label(chosen_ != GTK_INVALID_LIST_POSITION ? items_->get_string(chosen_) : Glib::ustring());
}

}  // namespace lumarest::gtk
