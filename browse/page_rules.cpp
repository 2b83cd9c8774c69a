// The page rules; see page_rules.h.
#include "lumarest/browse/page_rules.h"

namespace lumarest::browse {

ScriptDialogDecision DecideScriptDialog(const ScriptDialogFacts& facts) {
  if (facts.stoppedByUser || facts.questionOpen || !facts.tabShown) return ScriptDialogDecision::Dismiss;
  return facts.dialogsThisDocument >= 2 ? ScriptDialogDecision::AskOfferingToStop : ScriptDialogDecision::Ask;
}

PrintDecision DecidePrint(const PrintFacts& facts) {
  if (facts.pressPrintedAlready) return PrintDecision::Refuse;
  if (facts.recentPress) return PrintDecision::PrintWithDialog;
  if (facts.tabShown && !facts.askedThisDocument && !facts.questionOpen) return PrintDecision::AskOnce;
  return PrintDecision::Refuse;
}

NewWindowDecision DecideNewWindow(const NewWindowFacts& facts) {
  if (!facts.userPress || !facts.webAddress) return NewWindowDecision::Ignore;
  if (facts.intoTheSite) return NewWindowDecision::OpenInTab;
  return facts.pressOpenedBrowserAlready ? NewWindowDecision::Ignore : NewWindowDecision::OpenInDefaultBrowser;
}

DownloadDecision DecideDownload(const DownloadFacts& facts) {
  if (facts.saveDialogOpen) return DownloadDecision::RefuseWhileSaveDialogOpen;
  if (facts.recentPress && !facts.pressDownloadedAlready) return DownloadDecision::SaveDialog;
  if (!facts.tabShown) return DownloadDecision::RefuseFromHiddenTab;
  if (facts.askedThisDocument || facts.questionOpen) return DownloadDecision::RefuseUnasked;
  return DownloadDecision::AskInPanel;
}

std::int64_t DismissalDelayMs(int dismissedThisDocument) {
  return dismissedThisDocument > kDialogsDismissedAtOnce ? kDismissalPauseMs : 0;
}

}  // namespace lumarest::browse
