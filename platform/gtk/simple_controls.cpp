// The simple controls' ports; see simple_controls.h.
#include "lumarest/gtk/simple_controls.h"

#include "lumarest/browse/shown_text.h"
#include "lumarest/gtk/accessible.h"

namespace lumarest::gtk {

StatusBarControl::StatusBarControl() {
  box_.add_css_class("lumarest-statusbar");
  // Screen readers announce what a status bar says without moving to it.
  SetAccessibleRole(box_, GTK_ACCESSIBLE_ROLE_STATUS);
  panel_.set_xalign(0.0f);
  panel_.set_hexpand(true);
  // A 1 MB link address must not make the window wide or slow: the panel
  // shows one line and ellipsises the rest.
  panel_.set_ellipsize(Pango::EllipsizeMode::MIDDLE);
  panel_.set_single_line_mode(true);
  panel_.add_css_class("lumarest-statuspanel");
  box_.append(panel_);
}

void StatusBarControl::SetPanelText(int item, const std::string& text) {
  if (item != 1) throw platform::PlatformError("StatusBar1 has no panel " + std::to_string(item));
  text_ = text;
  // Laying out the whole of a 1 MB link address would take seconds.
  panel_.set_text(browse::ShownText(text, browse::kStatusTextBytes));
  // An empty panel shows nothing, and screen readers find nothing to read
  // (an empty label would be read out by its class name).
  panel_.set_visible(!text.empty());
}

TextBoxControl::TextBoxControl(bool multiLine) {
  if (multiLine) {
    scroller_ = &Managed<Gtk::ScrolledWindow>();
    view_ = &Managed<Gtk::TextView>();
    scroller_->set_child(*view_);
    // The box scrolls to keep the cursor in view but shows no scroll bar
    // (a text box's default) and so asks for no height of its own: a box
    // one line high shows one line, as its rectangle says.
    scroller_->set_policy(Gtk::PolicyType::NEVER, Gtk::PolicyType::EXTERNAL);
    scroller_->add_css_class("lumarest-textbox");
    view_->set_wrap_mode(Gtk::WrapMode::WORD_CHAR);
    // Tab moves the focus on to the next control in tab order, as in every
    // other box of the window; a text view would otherwise type a tab
    // character and keep the focus, trapping keyboard users in the box.
    view_->set_accepts_tab(false);
  } else {
    entry_ = &Managed<Gtk::Entry>();
    entry_->add_css_class("lumarest-textbox");
  }
}

Gtk::Widget& TextBoxControl::widget() {
  return scroller_ != nullptr ? static_cast<Gtk::Widget&>(*scroller_) : *entry_;
}

std::string TextBoxControl::Text() const {
  return view_ != nullptr ? std::string(view_->get_buffer()->get_text(true)) : std::string(entry_->get_text());
}

void TextBoxControl::SetText(const std::string& text) {
  if (view_ != nullptr) {
    view_->get_buffer()->set_text(text);
  } else {
    entry_->set_text(text);
  }
}

AddressBoxControl::AddressBoxControl() {
  combo_.add_css_class("lumarest-addressbox");
  focus_ = Gtk::EventControllerFocus::create();
  entry().add_controller(focus_);
  entry().signal_changed().connect([this] {
    if (!writing_) edited_ = true;
  });
}

void AddressBoxControl::SetAccessibleName(const std::string& name, const std::string& listName) {
  // The combo box, its edit field and its drop-down button each reach the
  // screen reader on their own.
  gtk::SetAccessibleName(combo_, name);
  gtk::SetAccessibleName(entry(), name);
  if (Gtk::Widget* button = DropDownButton(combo_); button != nullptr) gtk::SetAccessibleName(*button, listName);
}

Gtk::Entry& AddressBoxControl::entry() {
  auto* child = dynamic_cast<Gtk::Entry*>(combo_.get_child());
  if (child == nullptr) throw platform::PlatformError("Combo1 has no edit field");
  return *child;
}

// The box shows an address longer than a server takes shortened, so that
// it stays quick to type in; left as it was shown, it stands for the whole
// address, which Enter and Go then load.
std::string AddressBoxControl::Text() const {
  std::string text = combo_.get_active_text();
  return text == shown_ ? written_ : text;
}

void AddressBoxControl::SetText(const std::string& text) {
  written_ = text;
  shown_ = browse::ShownText(text, browse::kAddressBytes);
  writing_ = true;
  entry().set_text(shown_);
  writing_ = false;
}

bool AddressBoxControl::UserIsEditing() const {
  if (!focus_->contains_focus()) return false;
  // Text selected in the box is about to be typed over or pasted on:
  // replacing it would glue the user's text to the new one.
  int start = 0, end = 0;
  const auto* field = dynamic_cast<const Gtk::Entry*>(combo_.get_child());
  if (field != nullptr && field->get_selection_bounds(start, end) && start != end) return true;
  return edited_ && Text() != written_;
}

// Enter and Go end the edit, the selection with it (the cursor stays where
// it was), so that the box follows the page again.
void AddressBoxControl::EndUserEdit() {
  edited_ = false;
  const int cursor = entry().get_position();
  entry().select_region(cursor, cursor);
}

}  // namespace lumarest::gtk
