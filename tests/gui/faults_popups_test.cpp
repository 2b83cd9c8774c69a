// A page that opens windows on its own, without a click: the program opens
// none of them, neither as a window nor in a tab.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "fault_support.h"
#include "sessions.h"

namespace lumarest::testing {
namespace {

LUMAREST_FILE_ALSO_ON(kWayland);

// The window over the site, with a page that opens windows on its own.
class Faults : public FaultFixture {
 protected:
  void SetUp() override {
    AddPage("/popups", &Faults::ServePopups, this);
    FaultFixture::SetUp();
  }

 private:
  // Opens windows without any click: fifty at once, then one every 10 ms.
  // The page counts its tries and the windows it got, and names itself when
  // it has tried a hundred times.
  static void ServePopups(SoupServer*, SoupServerMessage* msg, const char*, GHashTable*, gpointer) {
    AnswerPage(msg, SOUP_STATUS_OK,
               "<!DOCTYPE html><html><head><title>Popups</title></head><body><p>Popups</p><script>"
               "window.tries = 0; window.opened = 0;"
               "function tryOpen(path) { if (window.open(path)) ++window.opened;"
               "  if (++window.tries === 100) document.title = 'Tried 100 times'; }"
               "for (let i = 0; i < 50; i++) tryOpen('/om.htm');"
               "setInterval(() => tryOpen('/tv.htm'), 10);"
               "</script></body></html>");
  }
};

// ---------------------------------------------------------------------------
// A page that opens windows on its own

// Counts the new windows the engine asks the program for without a user's
// click: "create" signals, and new-window policy decisions, of any view.
class NewWindowRequests {
 public:
  NewWindowRequests() {
    create_ = g_signal_lookup("create", WEBKIT_TYPE_WEB_VIEW);
    decide_ = g_signal_lookup("decide-policy", WEBKIT_TYPE_WEB_VIEW);
    createHook_ = g_signal_add_emission_hook(create_, 0, OnCreate, this, nullptr);
    decideHook_ = g_signal_add_emission_hook(decide_, 0, OnDecide, this, nullptr);
  }
  ~NewWindowRequests() {
    g_signal_remove_emission_hook(create_, createHook_);
    g_signal_remove_emission_hook(decide_, decideHook_);
  }
  NewWindowRequests(const NewWindowRequests&) = delete;
  NewWindowRequests& operator=(const NewWindowRequests&) = delete;
  int without_click() const { return withoutClick_; }

 private:
  void count(WebKitNavigationAction* action) {
    if (!webkit_navigation_action_is_user_gesture(action)) ++withoutClick_;
  }
  static gboolean OnCreate(GSignalInvocationHint*, guint, const GValue* values, gpointer data) {
    static_cast<NewWindowRequests*>(data)->count(static_cast<WebKitNavigationAction*>(g_value_get_boxed(&values[1])));
    return TRUE;
  }
  static gboolean OnDecide(GSignalInvocationHint*, guint, const GValue* values, gpointer data) {
    if (g_value_get_enum(&values[2]) != WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) return TRUE;
    auto* decision = WEBKIT_NAVIGATION_POLICY_DECISION(g_value_get_object(&values[1]));
    static_cast<NewWindowRequests*>(data)->count(webkit_navigation_policy_decision_get_navigation_action(decision));
    return TRUE;
  }
  guint create_ = 0, decide_ = 0;
  gulong createHook_ = 0, decideHook_ = 0;
  int withoutClick_ = 0;
};

TEST_F(Faults, APageOpeningWindowsOnItsOwnOpensNone) {
  // The engine's own blocking of such windows is off, so that every try
  // reaches the program, which must refuse each one itself.
  WebKitSettings* settings = webkit_web_view_get_settings(view0());
  webkit_settings_set_javascript_can_open_windows_automatically(settings, TRUE);
  NewWindowRequests requests;
  GListModel* toplevels = gtk_window_get_toplevels();
  const guint before = g_list_model_get_n_items(toplevels);
  Go(base() + "/popups");
  ASSERT_TRUE(WaitForTitle(view0(), "Tried 100 times"));
  ASSERT_TRUE(Responsive());
  EXPECT_GE(requests.without_click(), 100) << "the tries did not reach the program";
  EXPECT_EQ(RunScript(view0(), "String(window.opened)"), std::optional<std::string>("0"));
  EXPECT_EQ(g_list_model_get_n_items(toplevels), before);
  EXPECT_EQ(fixture_.uri(0), base() + "/popups");
  EXPECT_FALSE(webkit_web_view_is_loading(view0()));
  // No tab loaded what the page tried to open either: the site was asked
  // for /om.htm and /tv.htm at start only.
  ExpectOtherViewsKeepTheirPages();
  fixture_.Click("Command1");
  EXPECT_TRUE(ShowsStartPage());
}

}  // namespace
}  // namespace lumarest::testing
