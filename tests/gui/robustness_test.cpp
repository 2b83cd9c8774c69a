// Bad input and bursts on the real window: careless typing in the address
// box, long runs of commands and browser events, and a sweep over window
// sizes. The window must stay responsive and consistent throughout.
#include <gtest/gtest.h>

#include <optional>

#include "gui_support.h"
#include "log_watch.h"
#include "lumarest/browse/address_rule.h"
#include "lumarest/main_window/form1.h"
#include "sessions.h"

namespace lumarest::testing {
namespace {

LUMAREST_FILE_ALSO_ON(kWayland);

// Records the address of every navigation a view asks for and lets only
// loopback addresses through, so that a test never reaches another host.
class NavigationRecorder {
 public:
  explicit NavigationRecorder(WebKitWebView* view) : view_(view) {
    handler_ = g_signal_connect(view, "decide-policy", G_CALLBACK(OnDecide), this);
  }
  ~NavigationRecorder() { g_signal_handler_disconnect(view_, handler_); }
  const std::vector<std::string>& requested() const { return requested_; }

 private:
  static gboolean OnDecide(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
                           gpointer data) {
    if (type != WEBKIT_POLICY_DECISION_TYPE_NAVIGATION_ACTION) return FALSE;
    auto* self = static_cast<NavigationRecorder*>(data);
    WebKitNavigationAction* action =
        webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
    const std::string uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
    self->requested_.push_back(uri);
    if (uri.rfind("http://127.0.0.1:", 0) != 0) {
      webkit_policy_decision_ignore(decision);
      return TRUE;
    }
    return FALSE;
  }
  WebKitWebView* view_;
  gulong handler_;
  std::vector<std::string> requested_;
};

TEST(Robustness, CarelessAddressBoxTextLoadsWhatTheAddressRuleSays) {
  WindowFixture fixture;
  ASSERT_TRUE(fixture.WaitForPage(0, "/"));
  const std::string base = fixture.site().base_address();
  const std::string cases[] = {
      std::string(100000, 'x'),
      "127.0.0.1:" + std::to_string(fixture.site().port()) + "/tv.htm\x01\x02\x7f",
      base + "/%zz%2/om.htm",
      "javascript:",
      "bücher.example/film",
      "     ",
      "\t\n",
      "",
  };
  for (const std::string& typed : cases) {
    SCOPED_TRACE("typed: " + typed.substr(0, 60));
    NavigationRecorder recorder(fixture.view(0));
    fixture.controls().Combo1().SetText(typed);
    fixture.Click("Command22");
    ASSERT_TRUE(Responsive());
    const std::optional<std::string> expected = browse::AddressToLoad(typed);
    if (!expected) {
      Settle();
      EXPECT_TRUE(recorder.requested().empty());
      EXPECT_EQ(fixture.uri(0), base + "/");  // the page stays
      continue;
    }
    ASSERT_TRUE(WaitFor([&] { return !recorder.requested().empty(); }));
    // The engine normalises what it is given (host to lower case and
    // punycode, escapes): compare the host it was asked for, where the
    // rule's address has a host a resolver would take.
    GUri* asked = g_uri_parse(recorder.requested().front().c_str(), G_URI_FLAGS_PARSE_RELAXED, nullptr);
    ASSERT_NE(asked, nullptr);
    EXPECT_STREQ(g_uri_get_scheme(asked), "http");
    GUri* meant = g_uri_parse(expected->c_str(), G_URI_FLAGS_NON_DNS, nullptr);
    gchar* meantHost = meant != nullptr ? g_hostname_to_ascii(g_uri_get_host(meant)) : nullptr;
    if (meantHost != nullptr) {
      const std::string askedHost = g_uri_get_host(asked) != nullptr ? g_uri_get_host(asked) : "";
      EXPECT_TRUE(askedHost == meantHost) << askedHost.substr(0, 60) << " for " << std::string(meantHost).substr(0, 60);
    }
    g_free(meantHost);
    if (meant != nullptr) g_uri_unref(meant);
    g_uri_unref(asked);
    ASSERT_TRUE(fixture.WaitUntilIdle());
    // Back to the start page for the next case.
    webkit_web_view_load_uri(fixture.view(0), (base + "/").c_str());
    ASSERT_TRUE(fixture.WaitForPage(0, "/"));
  }
}

TEST(Robustness, BurstsOfCommandsAndEventsLeaveTheWindowConsistent) {
  WindowFixture fixture;
  ASSERT_TRUE(fixture.WaitForPage(0, "/"));
  ASSERT_TRUE(fixture.WaitUntilIdle());
  const char* buttons[] = {"Command1", "Command16", "Command17", "Command18"};
  for (int i = 0; i < 1000; ++i) fixture.Click(buttons[i % 4]);
  ASSERT_TRUE(Responsive());
  ASSERT_TRUE(fixture.WaitUntilIdle());

  main_window::Form1& form = fixture.window().form();
  for (int i = 0; i < 10000; ++i) {
    form.WebBrowser1_StatusTextChange(static_cast<std::int16_t>(i % 5), "status " + std::to_string(i));
    form.WebBrowser1_ProgressChange(static_cast<std::int16_t>(i % 5), i - 5000, i % 7);
  }
  ASSERT_TRUE(Responsive());
  EXPECT_EQ(fixture.controls().StatusBar1().panel_text(), "status 9999");
  EXPECT_EQ(fixture.controls().Combo1().Text(), fixture.uri(0));
  EXPECT_EQ(fixture.window().last_error(), "");
  // The reloads came one after the other and the views ended on their pages.
  EXPECT_TRUE(fixture.WaitForPage(0, "/"));
  EXPECT_TRUE(fixture.WaitForPage(1, "/om.htm"));
}

// A form whose size the test sets, for running the resize handler over the
// real controls at sizes the X server would take long to go through.
class SweptForm : public platform::FormWindow {
 public:
  float Width() const override { return width; }
  float Height() const override { return height; }
  float width = 0, height = 0;
};

// The sweep resizes the window through the X server.
LUMAREST_TEST_ON_XVFB_ONLY(Robustness, ASweepOverWindowSizesRaisesNoWarning);
TEST(Robustness, ASweepOverWindowSizesRaisesNoWarning) {
  WindowFixture fixture;
  gtk::PlacedLayout& client = fixture.window().client();
  const int warningsBefore = LoggedWarnings();
  // The window has had its first layout, so that laying the client out
  // again at its design size raises no Resize of the window's own.
  ASSERT_TRUE(WaitFor([&] { return client.get_width() > 0 && client.get_height() > 0; }));
  const Gtk::Allocation design(0, 0, client.get_width(), client.get_height());

  // The window's own Resize handler, over its real controls, for every
  // form size of heights 0..3000 and widths 0..20000 twips; each result
  // is laid out.
  SweptForm form;
  const main_window::Form1Ports ports = fixture.window().form_ports();
  main_window::Form1 handlers(main_window::Form1Ports{.form = form,
                                                      .SSTab1 = ports.SSTab1,
                                                      .WebBrowser1 = ports.WebBrowser1,
                                                      .Combo1 = ports.Combo1,
                                                      .StatusBar1 = ports.StatusBar1,
                                                      .collection = ports.collection},
                              fixture.site().base_address());
  gtk::PlacedLayout& tabPage = fixture.controls().SSTab1().page(0);
  const auto apply = [&](float width, float height) {
    form.width = width;
    form.height = height;
    handlers.Form_Resize();
    client.size_allocate(design, -1);
  };
  // The handler reached the controls: the first view has the rule's size.
  apply(13425, 9000);
  const auto first = tabPage.child_rect(fixture.controls().browser(0).widget());
  EXPECT_EQ(first[2], 13425 - 650);
  EXPECT_EQ(first[3], 9000 - 2150);
  for (int height = 0; height <= 3000; height += 5) {
    for (float width : {0.0f, 449.0f, 649.0f, 13425.0f, 20000.0f}) apply(width, static_cast<float>(height));
  }
  for (int width = 0; width <= 20000; width += 20) {
    for (float height : {0.0f, 1500.0f, 1501.0f, 2149.0f, 9000.0f}) apply(static_cast<float>(width), height);
  }
  ASSERT_TRUE(Responsive());
  EXPECT_EQ(LoggedWarnings(), warningsBefore);

  // And the real window, shrunk and grown through the X server, down to the
  // smallest size it asks the window manager for (its title bar).
  int minWidth, minHeight, natural, baseline;
  fixture.window().measure(Gtk::Orientation::HORIZONTAL, -1, minWidth, natural, baseline, baseline);
  fixture.window().measure(Gtk::Orientation::VERTICAL, -1, minHeight, natural, baseline, baseline);
  for (int height = minHeight; height <= 400; height += 7) ASSERT_TRUE(ResizeWindow(fixture.window(), 600, height));
  for (int width = minWidth; width <= 1400; width += 45) ASSERT_TRUE(ResizeWindow(fixture.window(), width, 300));
  EXPECT_EQ(LoggedWarnings(), warningsBefore);
}

}  // namespace
}  // namespace lumarest::testing
