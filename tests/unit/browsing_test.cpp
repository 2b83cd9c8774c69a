// The browsing handlers over fakes: the active-browser rule, the toolbar,
// the address box and Go, and the two browser events.
#include <gtest/gtest.h>

#include <functional>

#include "fakes.h"
#include "lumarest/browse/browsing.h"

namespace lumarest::browse {
namespace {

using namespace lumarest::testing;

class Browsing : public ::testing::Test {
 protected:
  Journal journal;
  FakeTabControl tabs{journal};
  FakeBrowserArray browsers{journal};
  FakeAddressBox combo{journal, "Combo1"};
  FakeStatusBar status{journal};
  BrowsingControls controls{tabs, browsers, combo, status};

  FakeBrowser& browser(int i) { return browsers.elements[static_cast<std::size_t>(i)]; }
};

struct CommandCase {
  ToolbarCommand command;
  const char* call;
};

constexpr CommandCase kCommands[] = {
    {ToolbarCommand::Back, "GoBack"},       {ToolbarCommand::Forward, "GoForward"},
    {ToolbarCommand::Stop, "Stop"},         {ToolbarCommand::Refresh, "Refresh"},
    {ToolbarCommand::Print, "ExecWB(6,1)"},
};

TEST_F(Browsing, EachToolbarCommandReachesTheSelectedPagesBrowserOnly) {
  for (const CommandCase& c : kCommands) {
    for (std::int16_t page = 0; page <= 8; ++page) {
      SCOPED_TRACE(::testing::Message() << c.call << " on page " << page);
      journal.clear();
      tabs.selected = page;
      RunToolbarCommand(controls, c.command);
      const Journal expected =
          page < 5 ? Journal{"WebBrowser1(" + std::to_string(page) + ")." + c.call} : Journal{};
      EXPECT_EQ(journal, expected);
    }
  }
}

TEST_F(Browsing, ReadsTheSelectionAfreshForEachOfTheFiveTests) {
  tabs.selected = 2;
  RunToolbarCommand(controls, ToolbarCommand::Refresh);
  EXPECT_EQ(tabs.reads, 5);
}

TEST_F(Browsing, AFailingBodyIsSilentAndTheNextCommandWorks) {
  tabs.selected = 1;
  browser(1).failing = true;
  EXPECT_NO_THROW(RunToolbarCommand(controls, ToolbarCommand::Back));
  EXPECT_EQ(status.text, "(untouched)");
  browser(1).failing = false;
  journal.clear();
  RunToolbarCommand(controls, ToolbarCommand::Forward);
  EXPECT_EQ(journal, Journal{"WebBrowser1(1).GoForward"});
}

TEST_F(Browsing, SuppressionCoversTheLaterTestsOfTheSameCall) {
  // After the match on page 0, reading the selection fails: the remaining
  // tests are skipped silently.
  tabs.selected = 0;
  browser(0).duringCall = [this] { tabs.failingReads = true; };
  EXPECT_NO_THROW(RunToolbarCommand(controls, ToolbarCommand::Stop));
  EXPECT_EQ(tabs.reads, 5);
}

TEST_F(Browsing, NothingIsSuppressedBeforeTheFirstMatch) {
  tabs.failingReads = true;
  EXPECT_THROW(RunToolbarCommand(controls, ToolbarCommand::Stop), platform::PlatformError);
  tabs.failingReads = false;
  tabs.selected = 3;
  browsers.missing = 3;
  EXPECT_THROW(RunToolbarCommand(controls, ToolbarCommand::Stop), platform::PlatformError);
}

TEST_F(Browsing, ASelectionChangeDuringTheBodyReachesAHigherIndexedBrowserToo) {
  tabs.selected = 0;
  browser(0).duringCall = [this] { tabs.selected = 2; };
  RunToolbarCommand(controls, ToolbarCommand::Refresh);
  EXPECT_EQ(journal, (Journal{"WebBrowser1(0).Refresh", "WebBrowser1(2).Refresh"}));

  // A change to a lower index is seen only by the next call.
  journal.clear();
  browser(0).duringCall = nullptr;
  browser(2).duringCall = [this] { tabs.selected = 1; };
  RunToolbarCommand(controls, ToolbarCommand::Refresh);
  EXPECT_EQ(journal, Journal{"WebBrowser1(2).Refresh"});
}

TEST_F(Browsing, EnterWithAnyModifierNavigatesToTheBoxTextUnchanged) {
  const char* texts[] = {"", "   padded  ", "movies.example/om.htm", "http://127.0.0.1/"};
  for (std::int16_t shift : {0, 1, 2, 4, 7}) {
    for (const char* text : texts) {
      SCOPED_TRACE(::testing::Message() << "Shift " << shift << " text '" << text << "'");
      journal.clear();
      combo.text = text;
      tabs.selected = 1;
      std::int16_t keyCode = kEnterKeyCode, shiftMask = shift;
      AddressBoxKeyDown(controls, keyCode, shiftMask);
      EXPECT_EQ(journal, (Journal{"Combo1.Text", std::string("WebBrowser1(1).Navigate(") + text + ")"}));
      EXPECT_EQ(keyCode, kEnterKeyCode);  // the box goes on with its own handling
      EXPECT_EQ(shiftMask, shift);
    }
  }
}

TEST_F(Browsing, OtherKeysDoNothing) {
  combo.text = "x";
  for (std::int16_t key : {0, 8, 9, 10, 27, 32, 65, 113, 1013, -13}) {
    std::int16_t keyCode = key, shift = 0;
    AddressBoxKeyDown(controls, keyCode, shift);
  }
  EXPECT_TRUE(journal.empty());
}

TEST_F(Browsing, GoNavigatesTheActiveBrowserAndAnUnreadableBoxIsSilent) {
  combo.text = " typed ";
  tabs.selected = 2;
  GoButtonClick(controls);
  EXPECT_EQ(journal, (Journal{"Combo1.Text", "WebBrowser1(2).Navigate( typed )"}));

  journal.clear();
  combo.failing = true;
  EXPECT_NO_THROW(GoButtonClick(controls));
  EXPECT_EQ(journal, Journal{"Combo1.Text"});  // nothing navigates
}

TEST_F(Browsing, StatusTextOfAnyBrowserReachesThePanelWhileABrowserIsActive) {
  tabs.selected = 0;
  StatusTextChange(controls, 2, "Opening page http://x/tv.htm...");
  EXPECT_EQ(status.text, "Opening page http://x/tv.htm...");
  StatusTextChange(controls, 4, "");
  EXPECT_EQ(status.text, "");
  EXPECT_EQ(journal.back(), "StatusBar1.Panels(1).Text=");

  status.failing = true;
  EXPECT_NO_THROW(StatusTextChange(controls, 0, "lost"));

  status.failing = false;
  journal.clear();
  tabs.selected = 6;
  StatusTextChange(controls, 0, "dropped");
  EXPECT_TRUE(journal.empty());
}

TEST_F(Browsing, ProgressOfAnyBrowserShowsTheActiveBrowsersLocation) {
  for (std::int16_t i = 0; i < 5; ++i) browser(i).location = "http://site/" + std::to_string(i);
  tabs.selected = 1;
  const std::int32_t values[][2] = {{0, 0}, {-1, 10000}, {5000, 10000}, {7, -3}};
  for (const auto& v : values) {
    combo.text = "typed by the user";
    ProgressChange(controls, 2, v[0], v[1]);
    EXPECT_EQ(combo.text, "http://site/1");
  }
  browser(1).location = "";  // no page yet: the box is emptied
  ProgressChange(controls, 0, 1, 1);
  EXPECT_EQ(combo.text, "");

  browser(1).failing = true;  // LocationURL unreadable: the box keeps its text
  combo.text = "kept";
  EXPECT_NO_THROW(ProgressChange(controls, 0, 1, 1));
  EXPECT_EQ(combo.text, "kept");

  browser(1).failing = false;
  tabs.selected = 5;
  ProgressChange(controls, 0, 1, 1);
  EXPECT_EQ(combo.text, "kept");
}

// What the user types is not thrown away by a page loading meanwhile: while
// the user edits the box, progress leaves it alone. Enter and Go end the
// edit, and from then on progress shows the active browser's location again.
TEST_F(Browsing, ProgressLeavesTheTextTheUserIsEditingUntilEnterOrGo) {
  struct Case {
    const char* what;
    std::function<void()> command;
    bool ends;  // the command ends the edit
  };
  const Case cases[] = {
      {"Enter", [&] { std::int16_t k = kEnterKeyCode, s = 0; AddressBoxKeyDown(controls, k, s); }, true},
      {"Shift+Enter", [&] { std::int16_t k = kEnterKeyCode, s = 1; AddressBoxKeyDown(controls, k, s); }, true},
      {"Go", [&] { GoButtonClick(controls); }, true},
      {"another key", [&] { std::int16_t k = 65, s = 0; AddressBoxKeyDown(controls, k, s); }, false},
      {"a toolbar command", [&] { RunToolbarCommand(controls, ToolbarCommand::Refresh); }, false},
  };
  for (std::int16_t i = 0; i < 5; ++i) browser(i).location = "http://site/" + std::to_string(i);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    tabs.selected = 1;
    combo.text = "typed by the user";
    combo.editing = true;
    for (std::int16_t from = 0; from < 5; ++from) ProgressChange(controls, from, 5000, 10000);
    EXPECT_EQ(combo.text, "typed by the user");
    journal.clear();
    c.command();
    ProgressChange(controls, 2, 10000, 10000);
    EXPECT_EQ(combo.text, c.ends ? "http://site/1" : "typed by the user");
    if (c.ends) {
      ASSERT_GE(journal.size(), 2u);
      EXPECT_EQ(journal[0], "Combo1.Text");
      EXPECT_EQ(journal[1], "WebBrowser1(1).Navigate(typed by the user)");
    }
  }

  // On a page without a browser nothing runs, and the edit goes on.
  tabs.selected = 6;
  combo.text = "typed";
  combo.editing = true;
  GoButtonClick(controls);
  tabs.selected = 0;
  ProgressChange(controls, 0, 1, 1);
  EXPECT_EQ(combo.text, "typed");
}

}  // namespace
}  // namespace lumarest::browse
