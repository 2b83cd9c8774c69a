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

namespace {
using DisposeFunc = void (*)(GObject*);
DisposeFunc boxParentDispose = nullptr;

// A key that is not one of a drop-down list's moves.
constexpr guint kNoMove = GTK_INVALID_LIST_POSITION - 1;

// The next item after from whose text starts with the letter, compared
// case-insensitively and going round to the first; none when no item does.
guint NextStartingWith(gunichar letter, guint from, const Glib::RefPtr<Gtk::StringList>& items) {
  const gunichar wanted = g_unichar_tolower(letter);
  const guint count = items->get_n_items();
  const guint start = from != GTK_INVALID_LIST_POSITION ? from + 1 : 0;
  for (guint i = 0; i < count; ++i) {
    const guint position = (start + i) % count;
    const Glib::ustring item = items->get_string(position);
    if (!item.empty() && g_unichar_tolower(item[0]) == wanted) return position;
  }
  return GTK_INVALID_LIST_POSITION;
}

// Where a key moves a drop-down list's choice from position: Down and Up
// by one, stopping at either end (with nothing chosen, either one goes to
// the first item), Home and End to the ends, a letter to the next item that
// starts with it. GTK_INVALID_LIST_POSITION when the key moves nothing,
// kNoMove when it is none of these keys.
guint Moved(guint position, guint keyval, const Glib::RefPtr<Gtk::StringList>& items) {
  const guint count = items->get_n_items();
  if (count == 0) return GTK_INVALID_LIST_POSITION;
  const bool none = position == GTK_INVALID_LIST_POSITION;
  switch (keyval) {
    case GDK_KEY_Down:
    case GDK_KEY_KP_Down:
      return none ? 0 : std::min(position + 1, count - 1);
    case GDK_KEY_Up:
    case GDK_KEY_KP_Up:
      return none || position == 0 ? 0 : position - 1;
    case GDK_KEY_Home:
    case GDK_KEY_KP_Home:
      return 0;
    case GDK_KEY_End:
    case GDK_KEY_KP_End:
      return count - 1;
    default:
      break;
  }
  const gunichar letter = gdk_keyval_to_unicode(keyval);
  if (letter == 0 || !g_unichar_isgraph(letter)) return kNoMove;
  return NextStartingWith(letter, position, items);
}

}  // namespace

DropDownListBox::DropDownListBox()
    : Glib::ObjectBase("LumarestDropDownList"), Glib::ExtraClassInit(&ClassInit), Gtk::Widget() {
  set_focusable(true);
  set_focus_on_click(true);
  set_overflow(Gtk::Overflow::HIDDEN);
  add_css_class("lumarest-drop-down-list");
  text_.set_xalign(0.0f);
  text_.set_parent(*this);
  // The arrow only decorates; the box's name and its text are what a
  // screen reader reads.
  SetPresentational(arrow_);
  arrow_.set_from_icon_name("pan-down-symbolic");
  arrow_.set_parent(*this);
}

// Styled as the theme styles a button, and a combo box to screen readers.
void DropDownListBox::ClassInit(void* klass, void*) {
  auto* widgetClass = GTK_WIDGET_CLASS(klass);
  gtk_widget_class_set_css_name(widgetClass, "button");
  gtk_widget_class_set_accessible_role(widgetClass, GTK_ACCESSIBLE_ROLE_COMBO_BOX);
  boxParentDispose = G_OBJECT_CLASS(g_type_class_peek_parent(klass))->dispose;
  G_OBJECT_CLASS(klass)->dispose = &Dispose;
}

// A GTK widget lets go of its children (the text, the arrow, the popover)
// when it is disposed, before its C++ object goes.
void DropDownListBox::Dispose(GObject* object) {
  while (GtkWidget* child = gtk_widget_get_first_child(GTK_WIDGET(object))) gtk_widget_unparent(child);
  boxParentDispose(object);
}

Gtk::SizeRequestMode DropDownListBox::get_request_mode_vfunc() const { return Gtk::SizeRequestMode::CONSTANT_SIZE; }

void DropDownListBox::measure_vfunc(Gtk::Orientation orientation, int, int& minimum, int& natural,
                                    int& minimumBaseline, int& naturalBaseline) const {
  int textMin = 0, textNat = 0, arrowMin = 0, arrowNat = 0, ignored = 0;
  text_.measure(orientation, -1, textMin, textNat, ignored, ignored);
  arrow_.measure(orientation, -1, arrowMin, arrowNat, ignored, ignored);
  minimum = 0;
  natural = orientation == Gtk::Orientation::HORIZONTAL ? textNat + arrowNat : std::max(textNat, arrowNat);
  minimumBaseline = naturalBaseline = -1;
}

void DropDownListBox::size_allocate_vfunc(int width, int height, int) {
  int arrowMin = 0, arrowWidth = 0, arrowMinHeight = 0, ignored = 0;
  arrow_.measure(Gtk::Orientation::HORIZONTAL, -1, arrowMin, arrowWidth, ignored, ignored);
  arrow_.measure(Gtk::Orientation::VERTICAL, -1, arrowMinHeight, ignored, ignored, ignored);
  // Neither part is given less than its own minimum: what does not fit is
  // clipped by the box.
  const int arrowX = std::max(0, width - arrowWidth);
  arrow_.size_allocate(Gtk::Allocation(arrowX, 0, arrowWidth, std::max(height, arrowMinHeight)), -1);
  if (text_.get_visible()) text_.size_allocate(Gtk::Allocation(0, 0, arrowX, height), -1);
  for (Gtk::Widget* child = get_first_child(); child != nullptr; child = child->get_next_sibling()) {
    if (auto* popover = dynamic_cast<Gtk::Popover*>(child)) popover->present();
  }
}

DropDownListControl::DropDownListControl(std::span<const std::string_view> items) {
  std::vector<Glib::ustring> strings;
  for (const std::string_view item : items) strings.emplace_back(std::string(item));
  items_ = Gtk::StringList::create(strings);
  // The list's own selection only shows where the choice is while the list
  // is open; what is chosen is chosen_.
  highlight_ = Gtk::SingleSelection::create(items_);
  highlight_->set_autoselect(false);
  highlight_->set_can_unselect(true);
  highlight_->set_selected(GTK_INVALID_LIST_POSITION);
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
  list_.set_model(highlight_);
  list_.set_factory(factory);
  list_.set_single_click_activate(true);
  list_.signal_activate().connect([this](guint position) {
    set_selected(position);
    popdown();
  });
  popover_.set_child(list_);
  popover_.set_has_arrow(false);
  popover_.set_position(Gtk::PositionType::BOTTOM);
  popover_.set_parent(box_);
  closed_ = popover_.signal_closed().connect([this] { on_closed(); });
  auto listKeys = Gtk::EventControllerKey::create();
  listKeys->set_propagation_phase(Gtk::PropagationPhase::CAPTURE);
  listKeys->signal_key_pressed().connect(
      [this](guint keyval, guint, Gdk::ModifierType state) { return on_list_key(keyval, state); }, false);
  popover_.add_controller(listKeys);

  auto keys = Gtk::EventControllerKey::create();
  keys->signal_key_pressed().connect(
      [this](guint keyval, guint, Gdk::ModifierType state) { return on_key(keyval, state); }, false);
  box_.add_controller(keys);
  auto click = Gtk::GestureClick::create();
  click->signal_pressed().connect([this](int, double, double) {
    box_.grab_focus();
    popup();
  });
  box_.add_controller(click);
  // GTK 4.18 makes a widget's accessible object anew as it is shown.
  box_.text().signal_map().connect([this] { hide_empty_text(); });
  set_selected(GTK_INVALID_LIST_POSITION);
}

// The window's widgets may outlive the control by a moment as the window
// goes; the popover closing then must not reach it.
DropDownListControl::~DropDownListControl() { closed_.disconnect(); }

void DropDownListControl::set_selected(guint position) {
  chosen_ = position < items_->get_n_items() ? position : GTK_INVALID_LIST_POSITION;
  const Glib::ustring text = chosen_ != GTK_INVALID_LIST_POSITION ? items_->get_string(chosen_) : Glib::ustring();
  box_.text().set_text(text);
  hide_empty_text();
}

// With nothing chosen there is no text to show or to read; an empty label
// would be read out by its class name. The releases differ in how that is
// said: GTK 4.8 honours the hidden state (and once a label was first shown
// hidden, never presents it when it shows), while GTK 4.18 presents a combo
// box's label whatever its state, but never a hidden widget.
void DropDownListControl::hide_empty_text() {
  Gtk::Label& text = box_.text();
  const bool empty = text.get_text().empty();
#if GTK_CHECK_VERSION(4, 18, 0)
  text.set_visible(!empty);
#else
  gtk_accessible_update_state(GTK_ACCESSIBLE(text.gobj()), GTK_ACCESSIBLE_STATE_HIDDEN, empty, -1);
#endif
}

void DropDownListControl::popup() {
  highlight_->set_selected(chosen_);
  list_.set_size_request(std::max(box_.get_width(), 1), -1);
  popover_.popup();
  list_.grab_focus();
}

// The keys of the open list go through the highlight, which starts at the
// chosen item: Up and Down (Home, End) move it, a letter moves it to the
// next item that starts with it, Enter, Space, Alt+Up, Alt+Down and F4 choose
// it and close the list. Escape is the popover's own: it closes the list and
// changes nothing.
bool DropDownListControl::on_list_key(guint keyval, Gdk::ModifierType state) {
  const bool alt = (state & Gdk::ModifierType::ALT_MASK) == Gdk::ModifierType::ALT_MASK;
  const bool upOrDown = keyval == GDK_KEY_Down || keyval == GDK_KEY_KP_Down || keyval == GDK_KEY_Up ||
                        keyval == GDK_KEY_KP_Up;
  const bool choose = keyval == GDK_KEY_Return || keyval == GDK_KEY_KP_Enter || keyval == GDK_KEY_space ||
                      keyval == GDK_KEY_F4 || (alt && upOrDown);
  const guint highlighted = highlight_->get_selected();
  if (choose) {
    if (highlighted != GTK_INVALID_LIST_POSITION) set_selected(highlighted);
    popdown();
    return true;
  }
  if (alt || (state & Gdk::ModifierType::CONTROL_MASK) == Gdk::ModifierType::CONTROL_MASK) return false;
  const guint next = Moved(highlighted, keyval, items_);
  if (next == kNoMove) return false;
  if (next != GTK_INVALID_LIST_POSITION) highlight_->set_selected(next);
  return true;
}

// Closed by a choice, by Escape or by a click elsewhere: the focus comes
// back to the box unless the user put it somewhere else.
void DropDownListControl::on_closed() {
  Gtk::Root* root = box_.get_root();
  if (root == nullptr || !box_.get_mapped()) return;
  Gtk::Widget* focus = root->get_focus();
  if (focus == nullptr || focus == &popover_ || focus->is_ancestor(popover_)) box_.grab_focus();
}

bool DropDownListControl::on_key(guint keyval, Gdk::ModifierType state) {
  const bool alt = (state & Gdk::ModifierType::ALT_MASK) == Gdk::ModifierType::ALT_MASK;
  const bool control = (state & Gdk::ModifierType::CONTROL_MASK) == Gdk::ModifierType::CONTROL_MASK;
  const bool upOrDown = keyval == GDK_KEY_Down || keyval == GDK_KEY_KP_Down || keyval == GDK_KEY_Up ||
                        keyval == GDK_KEY_KP_Up;
  if ((alt && upOrDown) || (!alt && !control && (keyval == GDK_KEY_F4 || keyval == GDK_KEY_space))) {
    popup();
    return true;
  }
  if (alt || control) return false;
  const guint next = Moved(chosen_, keyval, items_);
  if (next == kNoMove) return false;
  if (next != GTK_INVALID_LIST_POSITION) set_selected(next);
  return true;
}

}  // namespace lumarest::gtk
