// PageRequests; see page_requests.h.
#include "lumarest/gtk/page_requests.h"

#include <string>
#include <utility>

#include "lumarest/browse/page_rules.h"
#include "lumarest/browse/shown_text.h"
#include <glib/gi18n.h>

namespace lumarest::gtk {
namespace {

PanelQuestion QuestionFor(WebKitScriptDialog* dialog) {
  PanelQuestion question;
  const char* message = webkit_script_dialog_get_message(dialog);
  // A page's text, cut to what the panel shows (lumarest/browse/shown_text.h).
  question.message = browse::ShownText(message != nullptr ? message : "", browse::kDialogMessageBytes);
  switch (webkit_script_dialog_get_dialog_type(dialog)) {
    case WEBKIT_SCRIPT_DIALOG_ALERT:
      break;
    case WEBKIT_SCRIPT_DIALOG_CONFIRM:
      question.refuseLabel = _("Cancel");
      break;
    case WEBKIT_SCRIPT_DIALOG_PROMPT: {
      const char* text = webkit_script_dialog_prompt_get_default_text(dialog);
      question.refuseLabel = _("Cancel");
      question.entryText = browse::ShownText(text != nullptr ? text : "", browse::kDialogAnswerBytes);
      break;
    }
    case WEBKIT_SCRIPT_DIALOG_BEFORE_UNLOAD_CONFIRM:
      // The page's own text is not shown: browsers ask this question in
      // their own words, so a page cannot word it to mislead.
      question.message = _("This page asks whether you want to leave it. What you entered in it may be lost.");
      question.acceptLabel = _("Leave");
      question.refuseLabel = _("Stay");
      break;
  }
  return question;
}

bool AsksForAnswer(WebKitScriptDialog* dialog) {
  return webkit_script_dialog_get_dialog_type(dialog) != WEBKIT_SCRIPT_DIALOG_ALERT &&
         webkit_script_dialog_get_dialog_type(dialog) != WEBKIT_SCRIPT_DIALOG_PROMPT;
}

}  // namespace

PageRequests::PageRequests(WebKitWebView* view, Gtk::Overlay& overlay, PageRequestHooks hooks)
    : view_(view), hooks_(std::move(hooks)), panel_(overlay, Gtk::Align::START) {
  g_signal_connect(view_, "script-dialog", G_CALLBACK(OnScriptDialog), this);
  g_signal_connect(view_, "print", G_CALLBACK(OnPrint), this);
}

PageRequests::~PageRequests() {
  g_signal_handlers_disconnect_by_data(view_, this);
  // The panel's widgets may be gone with the window already: only the
  // page's question is answered.
  close_pending();
}

void PageRequests::new_document() {
  dialogsThisDocument_ = 0;
  dialogsBlocked_ = false;
  printAsked_ = false;
  if (pending_ == nullptr) panel_.withdraw();  // a print question of the page before
}

void PageRequests::process_gone() {
  panel_.withdraw();
  close_pending();
}

void PageRequests::close_pending() {
  if (pending_ == nullptr) return;
  dismiss(pending_);
  webkit_script_dialog_close(pending_);
  webkit_script_dialog_unref(std::exchange(pending_, nullptr));
}

void PageRequests::dismiss(WebKitScriptDialog* dialog) {
  // A confirm or a leave question answered "no"; a prompt left without a
  // text is cancelled; an alert has nothing to answer.
  if (AsksForAnswer(dialog)) webkit_script_dialog_confirm_set_confirmed(dialog, FALSE);
}

gboolean PageRequests::OnScriptDialog(WebKitWebView*, WebKitScriptDialog* dialog, gpointer data) {
  auto* self = static_cast<PageRequests*>(data);
  ++self->dialogsThisDocument_;
  const browse::ScriptDialogDecision decision = browse::DecideScriptDialog({
      .tabShown = self->hooks_.tabShown(),
      .stoppedByUser = self->dialogsBlocked_,
      .questionOpen = self->pending_ != nullptr,
      .dialogsThisDocument = self->dialogsThisDocument_,
  });
  if (decision == browse::ScriptDialogDecision::Dismiss) {
    // Answered here and now: the engine reads the answer when we return.
    self->dismiss(dialog);
    ++self->dismissed_;
    return TRUE;
  }
  self->ask(dialog, decision == browse::ScriptDialogDecision::AskOfferingToStop);
  return TRUE;
}

void PageRequests::ask(WebKitScriptDialog* dialog, bool offerToStop) {
  pending_ = webkit_script_dialog_ref(dialog);
  PanelQuestion question = QuestionFor(dialog);
  if (offerToStop) question.blockLabel = _("Don't let this page show more dialogs");
  panel_.ask(question, [this](const PanelAnswer& answer) { this->answer(answer); }, true);
}

void PageRequests::answer(const PanelAnswer& answer) {
  WebKitScriptDialog* dialog = std::exchange(pending_, nullptr);
  if (dialog == nullptr) return;
  if (answer.block) dialogsBlocked_ = true;
  if (!answer.accepted) {
    dismiss(dialog);
  } else if (webkit_script_dialog_get_dialog_type(dialog) == WEBKIT_SCRIPT_DIALOG_PROMPT) {
    webkit_script_dialog_prompt_set_text(dialog, answer.text.c_str());
  } else if (AsksForAnswer(dialog)) {
    webkit_script_dialog_confirm_set_confirmed(dialog, TRUE);
  }
  webkit_script_dialog_close(dialog);
  webkit_script_dialog_unref(dialog);
}

gboolean PageRequests::OnPrint(WebKitWebView*, WebKitPrintOperation*, gpointer data) {
  auto* self = static_cast<PageRequests*>(data);
  const PagePress press = self->hooks_.latestPress();
  const browse::PrintDecision decision = browse::DecidePrint({
      .recentPress = press.recent,
      .pressPrintedAlready = press.number != 0 && press.number == self->pressThatPrinted_,
      .tabShown = self->hooks_.tabShown(),
      .askedThisDocument = self->printAsked_,
      .questionOpen = self->pending_ != nullptr,
  });
  switch (decision) {
    case browse::PrintDecision::PrintWithDialog:
      self->pressThatPrinted_ = press.number;
      self->hooks_.printWithDialog();
      break;
    case browse::PrintDecision::AskOnce: self->ask_to_print(); break;
    case browse::PrintDecision::Refuse: break;
  }
  return TRUE;  // the engine's own dialog never opens
}

void PageRequests::ask_to_print() {
  printAsked_ = true;
  PanelQuestion question{.message = _("This page wants to print."), .acceptLabel = _("Print..."),
                         .refuseLabel = _("Don't Print")};
  panel_.ask(question, [this](const PanelAnswer& answer) {
    if (answer.accepted) hooks_.printWithDialog();
  }, false);
}

}  // namespace lumarest::gtk
