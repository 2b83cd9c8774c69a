// The Load handler: its exact sequence of platform calls, and that the first
// failing step stops it with an error that names the step.
#include <gtest/gtest.h>

#include "fakes.h"
#include "lumarest/main_window/startup.h"

namespace lumarest::main_window {
namespace {

using lumarest::testing::FakeBrowserArray;
using lumarest::testing::FakeTabControl;
using lumarest::testing::Journal;

const Journal kFullSequence = {
    "SSTab1.TabCaption(0)=Home",
    "SSTab1.TabVisible(3)=false",
    "SSTab1.TabVisible(4)=false",
    "SSTab1.TabVisible(5)=false",
    "SSTab1.TabVisible(6)=false",
    "SSTab1.TabVisible(7)=false",
    "SSTab1.TabVisible(8)=false",
    "WebBrowser1(0).Navigate(https://movies.example:8443/)",
    "WebBrowser1(1).Navigate(https://movies.example:8443/om.htm)",
    "WebBrowser1(2).Navigate(https://movies.example:8443/tv.htm)",
};

TEST(LoadHandler, NamesPageZeroHidesPagesThreeToEightThenStartsThreeLoads) {
  Journal journal;
  FakeTabControl tabs(journal);
  FakeBrowserArray browsers(journal);
  Form1_Load(tabs, browsers, "https://movies.example:8443");
  EXPECT_EQ(journal, kFullSequence);
  EXPECT_EQ(tabs.selected, 0);  // no page is selected by the handler
}

TEST(LoadHandler, StopsAtTheFirstFailingStepAndSaysWhichItWas) {
  struct Case {
    const char* what;
    int failOnPage;
    int missingBrowser;
    int failingBrowser;
    std::size_t stepsRun;
    const char* named;
  };
  const Case cases[] = {
      {"caption refused", 0, -1, -1, 1, "tab page 0"},
      {"page 5 cannot be hidden", 5, -1, -1, 4, "tab page 5"},
      {"browser 1 cannot be taken", -1, 1, -1, 8, "browser 1"},
      {"browser 0 refuses to navigate", -1, -1, 0, 8, "browser 0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Journal journal;
    FakeTabControl tabs(journal);
    tabs.failOnPage = c.failOnPage;
    FakeBrowserArray browsers(journal);
    browsers.missing = c.missingBrowser;
    if (c.failingBrowser >= 0) browsers.elements[static_cast<std::size_t>(c.failingBrowser)].failing = true;
    try {
      Form1_Load(tabs, browsers, "https://movies.example:8443");
      ADD_FAILURE() << "the failure was swallowed";
    } catch (const platform::PlatformError& error) {
      EXPECT_NE(std::string(error.what()).find(c.named), std::string::npos) << error.what();
    }
    ASSERT_EQ(journal.size(), c.stepsRun);
    // What ran is the start of the full sequence: nothing after the failure.
    EXPECT_TRUE(std::equal(journal.begin(), journal.end(), kFullSequence.begin()));
  }
}

}  // namespace
}  // namespace lumarest::main_window
