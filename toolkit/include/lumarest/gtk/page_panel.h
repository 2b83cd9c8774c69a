// PagePanel: a question a tab asks the user, shown over its view.
//
// A page's alert, confirm and prompt, its wish to print, and the notice that
// its web process stopped answering are asked in the tab they concern, not
// in a window of their own: the toolbar, the address box and the other
// tabs stay usable while the question is open, and a question of a tab the
// user is not looking at waits in that tab. The panel holds one question at
// a time; asking another withdraws the first without an answer.
#pragma once

#include <functional>
#include <optional>
#include <string>

#include <glib/gi18n.h>
#include <gtkmm.h>

#include "lumarest/gtk/simple_controls.h"

namespace lumarest::gtk {

struct PanelQuestion {
  std::string message;
  std::string acceptLabel = _("OK");
  // The second button's label; without one the panel has one button.
  std::string refuseLabel;
  // A text field with this text (a prompt), or none.
  std::optional<std::string> entryText;
  // A check box with this label (stop this page from asking more), or none.
  std::string blockLabel;
};

struct PanelAnswer {
  bool accepted = false;
  std::string text;    // the text field's, when there was one
  bool block = false;  // the check box was ticked
};

class PagePanel {
 public:
  // Puts the (hidden) panel over overlay's child. valign places it: at the
  // top for a page's question, in the middle for a notice.
  PagePanel(Gtk::Overlay& overlay, Gtk::Align valign);

  // Shows question; answered runs once with the user's answer (Escape is a
  // refusal). The panel takes the keyboard focus when focus is set.
  void ask(const PanelQuestion& question, std::function<void(const PanelAnswer&)> answered, bool focus);
  // Hides the panel without an answer.
  void withdraw();
  bool shown() const { return box_.get_visible(); }

  // For tests: the parts a user reads and presses.
  std::string message() const { return message_.get_text(); }
  Gtk::Button& accept_button() { return accept_; }
  Gtk::Button& refuse_button() { return refuse_; }
  Gtk::CheckButton& block_check() { return block_; }
  Gtk::Entry& entry() { return entry_; }

 private:
  void finish(bool accepted);

  std::function<void(const PanelAnswer&)> answered_;
  Gtk::Box& box_ = Managed<Gtk::Box>(Gtk::Orientation::VERTICAL, 6);
  Gtk::Label& message_ = Managed<Gtk::Label>();
  Gtk::Entry& entry_ = Managed<Gtk::Entry>();
  Gtk::CheckButton& block_ = Managed<Gtk::CheckButton>();
  Gtk::Box& buttons_ = Managed<Gtk::Box>(Gtk::Orientation::HORIZONTAL, 6);
  Gtk::Button& refuse_ = Managed<Gtk::Button>();
  Gtk::Button& accept_ = Managed<Gtk::Button>();
};

}  // namespace lumarest::gtk
