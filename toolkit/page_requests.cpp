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
  signals_.emplace_back(view_, "script-dialog", G_CALLBACK(OnScriptDialog), this);
  signals_.emplace_back(view_, "print", G_CALLBACK(OnPrint), this);
}

PageRequests::~PageRequests() {
  // The page's requests end first: answering those held below must bring
  // no new one to a half-gone object.
  signals_.clear();
  // The panel's widgets may be gone with the window already: only the
  // page's question is answered.
  close_pending();
  answer_held_back();
}

void PageRequests::new_document() {
  dialogsThisDocument_ = 0;
  dismissedThisDocument_ = 0;
  dialogsBlocked_ = false;
  printAsked_ = false;
  downloadAsked_ = false;
  if (pending_ != nullptr) return;
  // A print or download question of the page before.
  end_download_question();
  panel_.withdraw();
}

void PageRequests::process_gone() {
  end_download_question();
  panel_.withdraw();
  close_pending();
  answer_held_back();
}

void PageRequests::end_dialogs() {
  if (pending_ != nullptr) {
    panel_.withdraw();
    close_pending();
  }
  answer_held_back();
}

void PageRequests::hold_back(WebKitScriptDialog* dialog, std::int64_t delayMs) {
  heldBack_ = webkit_script_dialog_ref(dialog);
  heldBackTimer_ = g_timeout_add(static_cast<guint>(delayMs), [](gpointer data) -> gboolean {
    auto* self = static_cast<PageRequests*>(data);
    self->heldBackTimer_ = 0;
    self->answer_held_back();
    return G_SOURCE_REMOVE;
  }, this);
}

void PageRequests::answer_held_back() {
  if (heldBackTimer_ != 0) g_source_remove(std::exchange(heldBackTimer_, 0));
  if (heldBack_ == nullptr) return;
  webkit_script_dialog_close(heldBack_);
  webkit_script_dialog_unref(std::exchange(heldBack_, nullptr));
}

// A download question the panel no longer shows is answered "don't save":
// the download waits on its answer.
void PageRequests::end_download_question() {
  if (auto answered = std::exchange(downloadAnswer_, nullptr)) answered(false);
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
      .questionOpen = self->pending_ != nullptr || self->heldBack_ != nullptr,
      .dialogsThisDocument = self->dialogsThisDocument_,
  });
  if (decision == browse::ScriptDialogDecision::Dismiss) {
    self->dismiss(dialog);
    ++self->dismissed_;
    const std::int64_t delayMs = browse::DismissalDelayMs(++self->dismissedThisDocument_);
    // Answered here and now, the engine reading the answer when we return,
    // or, in a flood, a moment later.
    if (delayMs > 0 && self->heldBack_ == nullptr) self->hold_back(dialog, delayMs);
    return TRUE;
  }
  self->ask(dialog, decision == browse::ScriptDialogDecision::AskOfferingToStop);
  return TRUE;
}

void PageRequests::ask(WebKitScriptDialog* dialog, bool offerToStop) {
  end_download_question();
  pending_ = webkit_script_dialog_ref(dialog);
  PanelQuestion question = QuestionFor(dialog);
  if (offerToStop) question.blockLabel = _("Don't let this page show more dialogs");
  panel_.ask(question, [this](const PanelAnswer& answer) { this->answer(answer); }, true);
}

void PageRequests::answer(const PanelAnswer& answer) {
  WebKitScriptDialog* dialog = std::exchange(pending_, nullptr);
  if (dialog == nullptr) return;
  if (answer.block) dialogsBlocked_ = true;
  if (!answer.accepted && webkit_script_dialog_get_dialog_type(dialog) == WEBKIT_SCRIPT_DIALOG_BEFORE_UNLOAD_CONFIRM) {
    ++staysChosen_;
  }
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
  end_download_question();
  printAsked_ = true;
  PanelQuestion question{.message = _("This page wants to print."), .acceptLabel = _("Print..."),
                         .refuseLabel = _("Don't Print")};
  panel_.ask(question, [this](const PanelAnswer& answer) {
    if (answer.accepted) hooks_.printWithDialog();
  }, false);
}

browse::DownloadDecision PageRequests::decide_download(bool saveDialogOpen) {
  const PagePress press = hooks_.latestPress();
  const browse::DownloadDecision decision = browse::DecideDownload({
      .saveDialogOpen = saveDialogOpen,
      .recentPress = press.recent,
      .pressDownloadedAlready = press.number != 0 && press.number == pressThatDownloaded_,
      .tabShown = hooks_.tabShown(),
      .askedThisDocument = downloadAsked_,
      .questionOpen = panel_.shown(),
  });
  if (decision == browse::DownloadDecision::SaveDialog) pressThatDownloaded_ = press.number;
  return decision;
}

void PageRequests::ask_to_download(const std::string& message, std::function<void(bool)> answered) {
  downloadAsked_ = true;
  downloadAnswer_ = std::move(answered);
  PanelQuestion question{.message = message, .acceptLabel = _("Save..."), .refuseLabel = _("Don't Save")};
  // No focus: the user's typing goes on where it was, and the save dialog,
  // which takes the keyboard, opens only from their answer here.
  panel_.ask(question, [this](const PanelAnswer& answer) {
    if (auto answered = std::exchange(downloadAnswer_, nullptr)) answered(answer.accepted);
  }, false);
}

}  // namespace lumarest::gtk
