// Ports of the simple controls: the placed size of any widget, the status
// bar, and the text of entries and of the address box.
#pragma once

#include <functional>
#include <string>
#include <utility>

#include <gtkmm.h>

#include "lumarest/gtk/placed_layout.h"
#include "lumarest/platform/ports.h"

namespace lumarest::gtk {

// Widgets of the window are managed: the window's widget tree owns them,
// and the ports only point at them. A port never outlives the window, and a
// widget is never destroyed twice, whatever the order of destruction.
template <typename W, typename... Args>
W& Managed(Args&&... args) {
  return *Gtk::make_managed<W>(std::forward<Args>(args)...);
}

// The container-side size of a widget placed in a PlacedLayout.
class PlacedSize : public virtual platform::Sizable {
 public:
  explicit PlacedSize(PlacedLayout& layout) : layout_(&layout) {}
  void SetWidth(float twips) override { layout_->set_child_width(*widget_, twips); }
  void SetHeight(float twips) override { layout_->set_child_height(*widget_, twips); }

 protected:
  // Names the placed widget; derived controls call it once they have built it.
  void placed(Gtk::Widget& widget) { widget_ = &widget; }

 private:
  PlacedLayout* layout_;
  Gtk::Widget* widget_ = nullptr;
};

// StatusBar1: one text panel along the bottom edge.
class StatusBarControl : public platform::StatusBar {
 public:
  StatusBarControl();
  Gtk::Widget& widget() { return box_; }
  void SetPanelText(int item, const std::string& text) override;
  // The panel's Text, whole; and what it shows of it.
  const std::string& panel_text() const { return text_; }
  std::string shown_text() const { return panel_.get_text(); }

 private:
  Gtk::Box& box_ = Managed<Gtk::Box>();
  Gtk::Label& panel_ = Managed<Gtk::Label>();
  std::string text_;
};

// A single- or multi-line text box.
class TextBoxControl : public platform::TextBox {
 public:
  explicit TextBoxControl(bool multiLine);
  Gtk::Widget& widget();
  std::string Text() const override;
  void SetText(const std::string& text) override;

 private:
  // A single-line box is an entry; a multi-line one a text view in a
  // scroller. Only the one in use is made.
  Gtk::Entry* entry_ = nullptr;
  Gtk::ScrolledWindow* scroller_ = nullptr;
  Gtk::TextView* view_ = nullptr;
};

// Combo1: a drop-down combo box with an edit field whose list stays empty.
// GTK deprecates its combo box from 4.10 on and offers no replacement with
// an edit field (a drop-down has none), so this stays the one place that
// uses it.
//
// It knows whether the user is editing its text (platform::AddressBox): it
// follows the edit field's focus, the text it last wrote itself, and the
// user's changes. It holds what browse/address_box_rule.h lets it: an edit
// of the user's that would make its text too long is refused whole, and the
// reason goes to whoever set on_edit_refused.
class AddressBoxControl : public platform::AddressBox {
 public:
  AddressBoxControl();
  ~AddressBoxControl() override;
  AddressBoxControl(const AddressBoxControl&) = delete;
  AddressBoxControl& operator=(const AddressBoxControl&) = delete;
  Gtk::ComboBoxText& widget() { return combo_; }
  Gtk::Entry& entry();
  // The box and its edit field are NAME, the drop-down button LIST_NAME.
  void SetAccessibleName(const std::string& name, const std::string& listName);
  std::string Text() const override;
  void SetText(const std::string& text) override;
  bool UserIsEditing() const override;
  void EndUserEdit() override;
  void on_edit_refused(std::function<void(const std::string& reason)> tell) { tellRefused_ = std::move(tell); }

 private:
  static void OnInsertText(GtkEditable* field, const char* text, int length, int* position, gpointer self);
  static void OnPaste(GtkWidget* field, gpointer self);
  static void OnClipboardText(GObject* clipboard, GAsyncResult* result, gpointer field);
  void paste(const char* text);
  bool refused(std::size_t replaced, std::size_t inserted);

  Gtk::ComboBoxText& combo_ = Managed<Gtk::ComboBoxText>(true);
  Glib::RefPtr<Gtk::EventControllerFocus> focus_;
  GtkEditable* field_ = nullptr;  // the entry's text field, referenced
  std::string written_;   // what SetText last wrote
  std::string shown_;     // how the box shows it
  bool writing_ = false;  // inside SetText: a change that is not the user's
  bool edited_ = false;   // the user changed the text since the last EndUserEdit
  std::function<void(const std::string&)> tellRefused_;
};

}  // namespace lumarest::gtk
