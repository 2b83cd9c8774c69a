// PagePanel; see page_panel.h.
#include "lumarest/gtk/page_panel.h"

#include <utility>

#include "lumarest/gtk/accessible.h"

namespace lumarest::gtk {

// Shows one question at a time over a page and hands the user's answer to a callback. The
// constructor builds the widgets once, hidden; ask() refills them and stores the callback. Both
// buttons, Enter in the entry and Escape all end in finish(), which hides the panel and passes on
// the answer. withdraw() hides it without calling back, so whoever withdraws a question must
// settle it.
PagePanel::PagePanel(Gtk::Overlay& overlay, Gtk::Align valign) {
  box_.add_css_class("lumarest-page-panel");
  box_.set_halign(Gtk::Align::CENTER);
  box_.set_valign(valign);
  box_.set_visible(false);
  SetAccessibleRole(box_, GTK_ACCESSIBLE_ROLE_ALERT_DIALOG);
  message_.set_wrap(true);
  message_.set_max_width_chars(60);
  message_.set_xalign(0.0f);
  // A page's text may be long: it wraps, and past a screenful it is cut.
  message_.set_lines(12);
  message_.set_ellipsize(Pango::EllipsizeMode::END);
  box_.append(message_);
  box_.append(entry_);
  box_.append(block_);
  buttons_.set_halign(Gtk::Align::END);
  buttons_.append(refuse_);
  buttons_.append(accept_);
  box_.append(buttons_);
  overlay.add_overlay(box_);

  accept_.signal_clicked().connect([this] { finish(true); });
  refuse_.signal_clicked().connect([this] { finish(false); });
  entry_.signal_activate().connect([this] { finish(true); });
  auto keys = Gtk::EventControllerKey::create();
  keys->signal_key_pressed().connect(
      [this](guint keyval, guint, Gdk::ModifierType) {
        // Escape refuses even when the refuse button is hidden; other keys go on to the focused
        // widget.
        if (keyval != GDK_KEY_Escape) return false;
        finish(false);
        return true;
      },
      false);
  box_.add_controller(keys);
}

void PagePanel::ask(const PanelQuestion& question, std::function<void(const PanelAnswer&)> answered, bool focus) {
  // A callback still stored from an earlier question is replaced here without being called.
  answered_ = std::move(answered);
  message_.set_text(question.message);
  accept_.set_label(question.acceptLabel);
  refuse_.set_label(question.refuseLabel);
  refuse_.set_visible(!question.refuseLabel.empty());
  entry_.set_visible(question.entryText.has_value());
  entry_.set_text(question.entryText.value_or(""));
  block_.set_label(question.blockLabel);
  block_.set_active(false);
  block_.set_visible(!question.blockLabel.empty());
  box_.set_visible(true);
  if (!focus) return;
  if (question.entryText) {
    entry_.grab_focus();
  } else {
    accept_.grab_focus();
  }
}

void PagePanel::withdraw() {
  answered_ = nullptr;
  box_.set_visible(false);
}

void PagePanel::finish(bool accepted) {
  if (!box_.get_visible()) return;
  // Read before the callback runs, since a new ask() overwrites the entry and clears the check
  // box.
  PanelAnswer answer{.accepted = accepted, .text = entry_.get_text(), .block = block_.get_active()};
  // The callback may ask the next question at once: take it first.
  auto answered = std::exchange(answered_, nullptr);
  box_.set_visible(false);
  if (answered) answered(answer);
}

}  // namespace lumarest::gtk
