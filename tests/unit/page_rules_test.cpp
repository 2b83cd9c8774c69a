// The page rules: every combination of facts that decides a script
// dialog, a print request, a new window and a download, and the decision
// it gets.
#include <gtest/gtest.h>

#include "lumarest/browse/page_rules.h"

namespace lumarest::browse {
namespace {

TEST(PageRules, AScriptDialogIsAskedOnlyInTheTabShownAndOneAtATime) {
  using enum ScriptDialogDecision;
  struct Case {
    ScriptDialogFacts facts;
    ScriptDialogDecision decision;
  };
  const Case cases[] = {
      {{.tabShown = true, .dialogsThisDocument = 1}, Ask},
      {{.tabShown = true, .dialogsThisDocument = 2}, AskOfferingToStop},
      {{.tabShown = true, .dialogsThisDocument = 50}, AskOfferingToStop},
      {{.tabShown = false, .dialogsThisDocument = 1}, Dismiss},
      {{.tabShown = true, .questionOpen = true, .dialogsThisDocument = 2}, Dismiss},
      {{.tabShown = true, .stoppedByUser = true, .dialogsThisDocument = 3}, Dismiss},
      {{.tabShown = false, .stoppedByUser = true, .questionOpen = true, .dialogsThisDocument = 9}, Dismiss},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "shown " << c.facts.tabShown << ", stopped " << c.facts.stoppedByUser
                                    << ", open " << c.facts.questionOpen << ", dialog " << c.facts.dialogsThisDocument);
    EXPECT_EQ(DecideScriptDialog(c.facts), c.decision);
  }
}

TEST(PageRules, PrintFollowsAPressOnceAndIsOtherwiseAskedOncePerPage) {
  using enum PrintDecision;
  struct Case {
    PrintFacts facts;
    PrintDecision decision;
  };
  const Case cases[] = {
      {{.recentPress = true, .tabShown = true}, PrintWithDialog},
      // The press's handler printing again, in a loop or later, also once
      // the press is no longer recent (the user took long over the dialog).
      {{.recentPress = true, .pressPrintedAlready = true, .tabShown = true}, Refuse},
      {{.pressPrintedAlready = true, .tabShown = true}, Refuse},
      // A press in the tab just left: still the user's.
      {{.recentPress = true, .tabShown = false}, PrintWithDialog},
      {{.recentPress = true, .tabShown = true, .askedThisDocument = true, .questionOpen = true}, PrintWithDialog},
      {{.tabShown = true}, AskOnce},
      {{.tabShown = true, .askedThisDocument = true}, Refuse},
      {{.tabShown = true, .questionOpen = true}, Refuse},
      {{.tabShown = false}, Refuse},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "press " << c.facts.recentPress << ", printed " << c.facts.pressPrintedAlready
                                    << ", shown " << c.facts.tabShown << ", asked " << c.facts.askedThisDocument
                                    << ", open " << c.facts.questionOpen);
    EXPECT_EQ(DecidePrint(c.facts), c.decision);
  }
}

TEST(PageRules, ANewWindowNeedsAPressAndLeavesTheSiteOncePerPress) {
  using enum NewWindowDecision;
  struct Case {
    NewWindowFacts facts;
    NewWindowDecision decision;
  };
  const Case cases[] = {
      {{.userPress = true, .webAddress = true, .intoTheSite = true}, OpenInTab},
      {{.userPress = true, .webAddress = true, .intoTheSite = true, .pressOpenedBrowserAlready = true}, OpenInTab},
      {{.userPress = true, .webAddress = true}, OpenInDefaultBrowser},
      {{.userPress = true, .webAddress = true, .pressOpenedBrowserAlready = true}, Ignore},
      {{.userPress = false, .webAddress = true, .intoTheSite = true}, Ignore},
      {{.userPress = false, .webAddress = true}, Ignore},
      {{.userPress = true, .webAddress = false}, Ignore},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "press " << c.facts.userPress << ", web " << c.facts.webAddress << ", site "
                                    << c.facts.intoTheSite << ", opened " << c.facts.pressOpenedBrowserAlready);
    EXPECT_EQ(DecideNewWindow(c.facts), c.decision);
  }
}

TEST(PageRules, ADownloadFollowsAPressOnceAndIsOtherwiseAskedInThePanelOncePerPage) {
  using enum DownloadDecision;
  struct Case {
    DownloadFacts facts;
    DownloadDecision decision;
  };
  const Case cases[] = {
      {{.recentPress = true, .tabShown = true}, SaveDialog},
      // A press in the tab just left is still the user's.
      {{.recentPress = true, .tabShown = false}, SaveDialog},
      {{.recentPress = true, .tabShown = true, .askedThisDocument = true, .questionOpen = true}, SaveDialog},
      // One save dialog at a time, whoever asks.
      {{.saveDialogOpen = true, .recentPress = true, .tabShown = true}, RefuseWhileSaveDialogOpen},
      {{.saveDialogOpen = true, .tabShown = true}, RefuseWhileSaveDialogOpen},
      {{.saveDialogOpen = true, .tabShown = false}, RefuseWhileSaveDialogOpen},
      // The rest of a press's downloads, while it is recent and after.
      {{.recentPress = true, .pressDownloadedAlready = true, .tabShown = true}, AskInPanel},
      {{.recentPress = true, .pressDownloadedAlready = true, .tabShown = true, .askedThisDocument = true},
       RefuseUnasked},
      {{.recentPress = true, .pressDownloadedAlready = true, .tabShown = false}, RefuseFromHiddenTab},
      // Without a press: the tab shown asks once, in the panel.
      {{.tabShown = true}, AskInPanel},
      {{.pressDownloadedAlready = true, .tabShown = true}, AskInPanel},
      {{.tabShown = true, .askedThisDocument = true}, RefuseUnasked},
      {{.tabShown = true, .questionOpen = true}, RefuseUnasked},
      {{.tabShown = false}, RefuseFromHiddenTab},
      {{.tabShown = false, .askedThisDocument = true, .questionOpen = true}, RefuseFromHiddenTab},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "dialog " << c.facts.saveDialogOpen << ", press " << c.facts.recentPress
                                    << ", downloaded " << c.facts.pressDownloadedAlready << ", shown "
                                    << c.facts.tabShown << ", asked " << c.facts.askedThisDocument << ", open "
                                    << c.facts.questionOpen);
    EXPECT_EQ(DecideDownload(c.facts), c.decision);
  }
}

TEST(PageRules, AFloodOfDismissedDialogsIsAnsweredSlowlyPastItsFirstHundred) {
  struct Case {
    int dismissed;
    std::int64_t delayMs;
  };
  const Case cases[] = {{1, 0}, {52, 0}, {kDialogsDismissedAtOnce, 0}, {kDialogsDismissedAtOnce + 1, kDismissalPauseMs},
                        {100000, kDismissalPauseMs}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dismissed);
    EXPECT_EQ(DismissalDelayMs(c.dismissed), c.delayMs);
  }
}

}  // namespace
}  // namespace lumarest::browse
