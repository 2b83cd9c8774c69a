// The simple controls' ports; see simple_controls.h.
#include "lumarest/gtk/simple_controls.h"

#include <glib/gi18n.h>

#include "lumarest/browse/address_box_rule.h"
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

namespace {

constexpr const char* kAddressBoxKey = "lumarest-address-box";

// The entry's text field, which does the editing and emits the editing
// signals; the entry only passes its properties on.
GtkEditable* TextField(Gtk::Entry& entry) { return gtk_editable_get_delegate(GTK_EDITABLE(entry.gobj())); }

}  // namespace

AddressBoxControl::AddressBoxControl() {
  combo_.add_css_class("lumarest-addressbox");
  focus_ = Gtk::EventControllerFocus::create();
  entry().add_controller(focus_);
  entry().signal_changed().connect([this] {
    if (!writing_) edited_ = true;
  });
  field_ = GTK_EDITABLE(g_object_ref(TextField(entry())));
  g_object_set_data(G_OBJECT(field_), kAddressBoxKey, this);
  g_signal_connect(field_, "insert-text", G_CALLBACK(OnInsertText), this);
  g_signal_connect(field_, "paste-clipboard", G_CALLBACK(OnPaste), this);
}

AddressBoxControl::~AddressBoxControl() {
  // A paste whose clipboard text is still on its way finds no box.
  g_object_set_data(G_OBJECT(field_), kAddressBoxKey, nullptr);
  g_signal_handlers_disconnect_by_data(field_, this);
  g_object_unref(field_);
}

// Every insertion of the user's passes here: typed keys, input methods,
// drops and the primary selection's paste. (The field has already deleted
// the selection an insertion replaces.)
void AddressBoxControl::OnInsertText(GtkEditable* field, const char* text, int length, int*, gpointer data) {
  auto* self = static_cast<AddressBoxControl*>(data);
  if (self->writing_) return;
  const std::size_t inserted = length < 0 ? std::string_view(text).size() : static_cast<std::size_t>(length);
  if (self->refused(0, browse::CharacterCount(std::string_view(text, inserted)))) {
    g_signal_stop_emission_by_name(field, "insert-text");
  }
}

// The field's own paste deletes the selection before it inserts: a paste
// refused then would have lost the selected text. So the box pastes itself,
// and decides once it has the clipboard's text.
void AddressBoxControl::OnPaste(GtkWidget* field, gpointer) {
  g_signal_stop_emission_by_name(field, "paste-clipboard");
  gdk_clipboard_read_text_async(gtk_widget_get_clipboard(field), nullptr, OnClipboardText, g_object_ref(field));
}

void AddressBoxControl::OnClipboardText(GObject* clipboard, GAsyncResult* result, gpointer field) {
  char* text = gdk_clipboard_read_text_finish(GDK_CLIPBOARD(clipboard), result, nullptr);
  auto* self = static_cast<AddressBoxControl*>(g_object_get_data(G_OBJECT(field), kAddressBoxKey));
  if (self != nullptr && text != nullptr) self->paste(text);
  g_free(text);
  g_object_unref(field);
}

void AddressBoxControl::paste(const char* text) {
  GtkEditable* field = field_;
  int start = 0, end = 0;
  if (!gtk_editable_get_selection_bounds(field, &start, &end)) start = end = gtk_editable_get_position(field);
  if (refused(static_cast<std::size_t>(end - start), browse::CharacterCount(text))) return;
  gtk_editable_delete_text(field, start, end);
  int position = start;
  gtk_editable_insert_text(field, text, -1, &position);
  gtk_editable_set_position(field, position);
}

bool AddressBoxControl::refused(std::size_t replaced, std::size_t inserted) {
  const auto inBox = static_cast<std::size_t>(gtk_entry_buffer_get_length(gtk_entry_get_buffer(entry().gobj())));
  const browse::AddressEditDecision decision = browse::DecideAddressEdit({inBox, replaced, inserted});
  if (decision.take) return false;
  entry().error_bell();
  if (tellRefused_) tellRefused_(browse::FillIn(_(decision.messageFormat), decision.messageValues));
  return true;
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

// The box shows an address longer than it holds shortened, so that it
// stays quick to type in; left as it was shown, it stands for the whole
// address, which Enter and Go then load.
std::string AddressBoxControl::Text() const {
  std::string text = combo_.get_active_text();
  return text == shown_ ? written_ : text;
}

void AddressBoxControl::SetText(const std::string& text) {
  written_ = text;
  shown_ = browse::AddressShownInBox(text);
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
