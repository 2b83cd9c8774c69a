// What a page may do without the user: the program's decisions on a
// page's script dialogs, print requests and new windows. The toolkit side
// gathers the facts of each request and carries the decision out; the
// rules are here, one function each, so that a reader finds them together
// and a table test holds them.
//
// Script dialogs: a dialog of the tab the user looks at is asked over that
// tab, from the page's second dialog on with an offer to stop the page
// showing more; a dialog of a hidden tab, one that comes while another is
// open, or one of a page the user has stopped, is dismissed at once, so a
// page never waits on a question nobody sees.
//
// Print: a print request shortly after the user's press in the page opens
// the print dialog, once per press (a click's handler that prints in a loop
// gets one dialog, and no question after it); without a press the tab
// shown asks the user once per page, and every other request is refused.
//
// New windows: only on the user's press, and only to a web address; one
// into the site opens in the same tab; one to another site opens in the
// desktop's default browser, once per press, however often the click's
// handler asks.
//
// Downloads: one save dialog at a time. A download shortly after the
// user's press in the page opens the save dialog, once per press; one from
// a hidden tab without a press is refused; one the tab shown starts by
// itself is asked once per page in the panel over the page, which takes no
// focus, so the save dialog, which does, opens only from the user's answer
// and never in the middle of their typing; every other one is refused.
#pragma once

#include <cstdint>

namespace lumarest::browse {

struct ScriptDialogFacts {
  bool tabShown = false;
  bool stoppedByUser = false;  // the user ticked "Don't let this page show more dialogs"
  bool questionOpen = false;   // a question of the tab's is on the screen already
  int dialogsThisDocument = 0;  // this one included
};

enum class ScriptDialogDecision : std::uint8_t { Ask, AskOfferingToStop, Dismiss };

ScriptDialogDecision DecideScriptDialog(const ScriptDialogFacts& facts);

struct PrintFacts {
  bool recentPress = false;  // the user pressed in the page just now
  // The user's latest press, recent or not, has opened the print dialog
  // already: what its handler asks for after that dialog (however long the
  // user took over it) is part of the same press.
  bool pressPrintedAlready = false;
  bool tabShown = false;
  bool askedThisDocument = false;
  bool questionOpen = false;
};

enum class PrintDecision : std::uint8_t { PrintWithDialog, AskOnce, Refuse };

PrintDecision DecidePrint(const PrintFacts& facts);

struct NewWindowFacts {
  bool userPress = false;   // the engine counts the request as the user's
  bool webAddress = false;  // http or https
  bool intoTheSite = false;
  bool pressOpenedBrowserAlready = false;
};

enum class NewWindowDecision : std::uint8_t { Ignore, OpenInTab, OpenInDefaultBrowser };

NewWindowDecision DecideNewWindow(const NewWindowFacts& facts);

struct DownloadFacts {
  bool saveDialogOpen = false;  // a save dialog of any tab's is on the screen
  bool recentPress = false;     // the user pressed in the page just now
  // The user's latest press, recent or not, has opened a save dialog
  // already: the rest of its handler's downloads are not asked about.
  bool pressDownloadedAlready = false;
  bool tabShown = false;
  bool askedThisDocument = false;  // this page's panel asked about a download
  bool questionOpen = false;       // the panel over the page asks something now
};

// Each refusal names its reason, which the status text tells the user.
enum class DownloadDecision : std::uint8_t {
  SaveDialog,
  AskInPanel,
  RefuseWhileSaveDialogOpen,
  RefuseFromHiddenTab,
  RefuseUnasked,
};

DownloadDecision DecideDownload(const DownloadFacts& facts);

// A flood of dismissed dialogs: a page that calls alert() in an endless
// loop in a hidden tab would have its dialogs dismissed as fast as the two
// processes can pass them, a core's worth of work for ever. The first
// kDialogsDismissedAtOnce of a page's dismissed dialogs are answered at
// once; each one after waits kDismissalPauseMs for its answer, during which
// the page's process waits without work.
inline constexpr int kDialogsDismissedAtOnce = 100;
inline constexpr std::int64_t kDismissalPauseMs = 1000;

// How long the answer to a dismissed dialog waits; dismissedThisDocument
// counts this one.
std::int64_t DismissalDelayMs(int dismissedThisDocument);

}  // namespace lumarest::browse
