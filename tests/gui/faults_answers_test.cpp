// Servers that answer badly: answers that break off, are empty or are
// errors, a site that is down when the window opens, a page that never
// finishes, and redirects that loop or lead to another site.
//
// In every case the window must keep answering, the views that were not
// involved keep their pages, and the affected view loads a good page again
// through the toolbar or the address box, as a user would recover.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "fault_support.h"
#include "sessions.h"

namespace lumarest::testing {
namespace {

LUMAREST_FILE_ALSO_ON(kWayland);

// The misbehaviours of the site's /broken page.
enum class Answer {
  kWhole,         // a complete, good page
  kCutInHead,     // the connection closes in the middle of the response head
  kCutInBody,     // the head promises more body than comes before the close
  kEmptyBody,     // 200 with an empty body
  kClosedAtOnce,  // the connection closes before any byte of an answer
  kNotFound,      // 404 with a page of its own
  kServerError,   // 500 with a page of its own
};

constexpr const char* kWholePageText = "The whole page arrived.";
constexpr const char* kPartialPageText = "Only the start of a page";

// The window over the site, with the site's pages that misbehave.
class Faults : public FaultFixture {
 protected:
  void SetUp() override {
    AddPage("/broken", &Faults::ServeBroken, this);
    AddPage("/loop", &Faults::ServeLoop, this);
    AddPage("/away", &Faults::ServeAway, this);
    FaultFixture::SetUp();
  }

  Answer answer_ = Answer::kWhole;
  std::string awayAddress_;

 private:
  static void ServeBroken(SoupServer*, SoupServerMessage* msg, const char*, GHashTable*, gpointer data) {
    const std::string partial = std::string("<!DOCTYPE html><html><body><p>") + kPartialPageText;
    switch (static_cast<Faults*>(data)->answer_) {
      case Answer::kWhole:
        AnswerPage(msg, SOUP_STATUS_OK, std::string("<!DOCTYPE html><html><body><p>") + kWholePageText + "</p>");
        break;
      case Answer::kCutInHead:
        AnswerRawAndClose(msg, "HTTP/1.1 200 OK\r\nContent-Type: text/ht");
        break;
      case Answer::kCutInBody:
        AnswerRawAndClose(msg, "HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nContent-Length: 5000\r\n\r\n" +
                                   partial);
        break;
      case Answer::kEmptyBody:
        AnswerPage(msg, SOUP_STATUS_OK, "");
        break;
      case Answer::kClosedAtOnce:
        AnswerRawAndClose(msg, "");
        break;
      case Answer::kNotFound:
        AnswerPage(msg, SOUP_STATUS_NOT_FOUND, "<!DOCTYPE html><html><body><p>No page here (404)</p>");
        break;
      case Answer::kServerError:
        AnswerPage(msg, SOUP_STATUS_INTERNAL_SERVER_ERROR, "<!DOCTYPE html><html><body><p>The server failed (500)</p>");
        break;
    }
  }
  static void ServeLoop(SoupServer*, SoupServerMessage* msg, const char*, GHashTable*, gpointer) {
    soup_server_message_set_redirect(msg, SOUP_STATUS_FOUND, "/loop");
  }
  static void ServeAway(SoupServer*, SoupServerMessage* msg, const char*, GHashTable*, gpointer data) {
    soup_server_message_set_redirect(msg, SOUP_STATUS_FOUND, static_cast<Faults*>(data)->awayAddress_.c_str());
  }
};

// ---------------------------------------------------------------------------
// Answers that break off, are empty, or are errors

struct BrokenCase {
  const char* name;
  Answer answer;
  // The text of the server's page that the view shows, or nullptr when the
  // load fails and the engine shows its error page instead.
  const char* shown;
};

TEST_F(Faults, BrokenAnswersLeaveTheWindowAndRefreshLoadsTheWholePage) {
  const BrokenCase cases[] = {
      {"cut in the head", Answer::kCutInHead, nullptr},
      {"cut in the body", Answer::kCutInBody, nullptr},
      {"empty body", Answer::kEmptyBody, ""},
      {"closed at once", Answer::kClosedAtOnce, nullptr},
      {"404 page", Answer::kNotFound, "No page here (404)"},
      {"500 page", Answer::kServerError, "The server failed (500)"},
  };
  for (const BrokenCase& c : cases) {
    SCOPED_TRACE(c.name);
    answer_ = c.answer;
    {
      LoadWatch watch(view0());
      Go(base() + "/broken");
      ASSERT_TRUE(watch.WaitForShown());
      ASSERT_TRUE(Responsive());
      EXPECT_EQ(watch.failed(), c.shown == nullptr ? 1 : 0) << watch.last_error();
      const std::optional<std::string> text = PageText(view0());
      ASSERT_TRUE(text.has_value());
      EXPECT_EQ(fixture_.uri(0), base() + "/broken");
      if (c.shown != nullptr) {
        EXPECT_EQ(*text, c.shown);
      } else {
        // The engine's error page, which names the error, and nothing of
        // what came before the break.
        EXPECT_EQ(*text, watch.last_error());
        EXPECT_EQ(text->find(kPartialPageText), std::string::npos) << *text;
      }
      ExpectOtherViewsKeepTheirPages();
    }
    // The server mends its ways; Refresh loads the same address again.
    answer_ = Answer::kWhole;
    LoadWatch watch(view0());
    fixture_.Click("Command18");
    ASSERT_TRUE(watch.WaitForShown());
    EXPECT_EQ(watch.failed(), 0) << watch.last_error();
    EXPECT_EQ(fixture_.uri(0), base() + "/broken");
    EXPECT_EQ(PageText(view0()), std::optional<std::string>(kWholePageText));
    // And back to the start page for the next case.
    Go(base() + "/");
    ASSERT_TRUE(ShowsStartPage());
  }
}

// ---------------------------------------------------------------------------
// A site that is down when the window opens

TEST(FaultsAtStart, ASiteDownAtStartLoadsOnRefreshOnceItIsUp) {
  const std::uint16_t port = FreePort();
  const std::string base = "http://127.0.0.1:" + std::to_string(port);
  WindowFixture shown(base);
  // The views asked for their pages while the window was built; the
  // answers come through the main loop, which has not run yet.
  const std::pair<int, const char*> pages[] = {{0, "/"}, {1, "/om.htm"}, {2, "/tv.htm"}};
  std::vector<std::unique_ptr<LoadWatch>> watches;
  for (const auto& page : pages) watches.push_back(std::make_unique<LoadWatch>(shown.view(page.first)));
  ASSERT_TRUE(shown.Show());
  for (const auto& [index, path] : pages) {
    SCOPED_TRACE(path);
    ASSERT_TRUE(watches[index]->WaitForShown());
    EXPECT_EQ(watches[index]->failed(), 1);
    EXPECT_EQ(shown.uri(index), base + path);
    // The engine's error page, which names the error.
    EXPECT_EQ(PageText(shown.view(index)), std::optional<std::string>(watches[index]->last_error()));
  }
  ASSERT_TRUE(Responsive());
  EXPECT_EQ(shown.window().last_error(), "");

  // The site comes up; Refresh on the first tab loads its start page.
  site::SiteServer site(port);
  const int eventsBefore[] = {watches[1]->events(), watches[2]->events()};
  shown.Click("Command18");
  ASSERT_TRUE(watches[0]->WaitForShown(2));
  EXPECT_EQ(watches[0]->failed(), 1);
  EXPECT_EQ(shown.uri(0), base + "/");
  EXPECT_TRUE(WaitForTitle(shown.view(0), kStartPageTitle));
  ASSERT_FALSE(site.requested_paths().empty());
  EXPECT_EQ(site.requested_paths().front(), "/");
  // The other two tabs were left alone.
  for (int index : {1, 2}) {
    SCOPED_TRACE(pages[index].second);
    EXPECT_EQ(watches[index]->events(), eventsBefore[index - 1]);
    EXPECT_EQ(shown.uri(index), base + pages[index].second);
    EXPECT_FALSE(webkit_web_view_is_loading(shown.view(index)));
    const auto asked = site.requested_paths();
    EXPECT_EQ(std::count(asked.begin(), asked.end(), pages[index].second), 0);
  }
}

// ---------------------------------------------------------------------------
// A page that never finishes

TEST_F(Faults, StopEndsAPageThatNeverFinishes) {
  HangingPage endless(fixture_.site().soup(), "/endless");
  LoadWatch watch(view0());
  Go(base() + "/endless");
  // The engine reports the load as begun (and the view shows its progress
  // line) a moment after it counts as loading, and its request can reach
  // the server first; so the line is waited for, not checked at once.
  ASSERT_TRUE(WaitFor([&] {
    return fixture_.Requests("/endless") == 1 && webkit_web_view_is_loading(view0()) &&
           fixture_.controls().browser(0).progress_line_shown();
  }));
  ASSERT_TRUE(Responsive());
  fixture_.Click("Command17");
  ASSERT_TRUE(watch.WaitForFailed());
  // The load was cancelled before anything came: the start page stays.
  EXPECT_EQ(watch.shown(), 0);
  EXPECT_EQ(fixture_.uri(0), base() + "/");
  EXPECT_EQ(Title(view0()), kStartPageTitle);
  EXPECT_FALSE(fixture_.controls().browser(0).progress_line_shown());
  ASSERT_TRUE(Responsive());
  ExpectOtherViewsKeepTheirPages();
  // A new address loads.
  Go(base() + "/about.htm");
  ASSERT_TRUE(fixture_.WaitForPage(0, "/about.htm"));
  EXPECT_TRUE(WaitForTitle(view0(), "Reelhaven - About"));
}

// ---------------------------------------------------------------------------
// Redirects

TEST_F(Faults, ARedirectLoopEndsInAnErrorAndBackReturns) {
  LoadWatch watch(view0());
  Go(base() + "/loop");
  ASSERT_TRUE(watch.WaitForShown());
  EXPECT_EQ(watch.failed(), 1);
  // The engine follows a bounded number of redirections (20), then stops.
  EXPECT_GT(fixture_.Requests("/loop"), 1);
  EXPECT_LE(fixture_.Requests("/loop"), 21);
  EXPECT_EQ(PageText(view0()), std::optional<std::string>(watch.last_error()));
  ASSERT_TRUE(Responsive());
  ExpectOtherViewsKeepTheirPages();
  fixture_.Click("Command1");
  EXPECT_TRUE(ShowsStartPage());
}

TEST_F(Faults, ARedirectToAnotherSiteLoadsThere) {
  LoopbackServer other("127.0.0.2");
  ASSERT_TRUE(other.listening());
  other.ServePage("Another site");
  awayAddress_ = "http://127.0.0.2:" + std::to_string(other.port()) + "/";
  LoadWatch watch(view0());
  Go(base() + "/away");
  ASSERT_TRUE(watch.WaitForShown());
  EXPECT_EQ(watch.failed(), 0) << watch.last_error();
  EXPECT_EQ(fixture_.uri(0), awayAddress_);
  EXPECT_TRUE(WaitForTitle(view0(), "Another site")) << Title(view0());
  EXPECT_EQ(fixture_.Requests("/away"), 1);
  EXPECT_EQ(other.requests(), 1);
  ASSERT_TRUE(Responsive());
  ExpectOtherViewsKeepTheirPages();
  fixture_.Click("Command1");
  EXPECT_TRUE(ShowsStartPage());
}

}  // namespace
}  // namespace lumarest::testing
