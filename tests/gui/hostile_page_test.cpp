// Hostile pages: dialogs in a loop, an endless script, print requests on a
// timer, a click that opens hundreds of windows to another site, downloads
// a page starts on its own. Each one is kept to its own tab, and the user
// can always get out.
//
// Every page here is served by the test's own site on 127.0.0.1 and ends
// by itself (its loops are bounded), except the endless script, which the
// test stops the way a user would.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "gui_support.h"
#include "lumarest/browse/address_box_rule.h"
#include "lumarest/browse/page_rules.h"
#include "lumarest/browse/shown_text.h"
#include "pointer_input.h"

namespace lumarest::testing {
namespace {

namespace fs = std::filesystem;

// The toplevels of the process that are GTK's print dialog.
int PrintDialogs() {
  GListModel* toplevels = gtk_window_get_toplevels();
  int count = 0;
  for (guint i = 0; i < g_list_model_get_n_items(toplevels); ++i) {
    auto* window = static_cast<GObject*>(g_list_model_get_item(toplevels, i));
    if (g_str_equal(G_OBJECT_TYPE_NAME(window), "GtkPrintUnixDialog")) ++count;
    g_object_unref(window);
  }
  return count;
}

class HostilePage : public StartedWindowTest {
 protected:
  explicit HostilePage(const platform::Timings& timings = TestTimings()) : StartedWindowTest(timings) {}
  gtk::WebBrowserControl& browser(int index) { return fixture.controls().browser(index); }
  void Load(int index, const std::string& path) {
    webkit_web_view_load_uri(fixture.view(index), Address(path).c_str());
    ASSERT_TRUE(fixture.WaitForPage(index, path));
  }
  // The views not involved still run their pages: each answers a script.
  void ExpectViewsAnswer(std::initializer_list<int> indexes) {
    for (int i : indexes) {
      EXPECT_EQ(RunScript(fixture.view(i), "'alive'"), std::optional<std::string>("alive")) << "view " << i;
    }
  }
  void Press(Gtk::Button& button) { g_signal_emit_by_name(button.gobj(), "clicked"); }
  Gtk::Widget& ViewWidget(int index) { return *Glib::wrap(GTK_WIDGET(fixture.view(index))); }
  // Clicks the element of view 0's page that selector names, with real input.
  bool ClickInView0(const char* selector) {
    const auto centre = ElementCentre(fixture.view(0), selector);
    return centre.has_value() && PointerTo(fixture.window(), ViewWidget(0), *centre, true);
  }
};

// ---------------------------------------------------------------------------
// Script dialogs

TEST_F(HostilePage, AHiddenTabsDialogsAreDismissedAtOnceAndTheOtherTabsGoOn) {
  AddPage(fixture.site(), "/dialogs.htm",
          "<script>setTimeout(() => { let n = 0; for (let i = 0; i < 50; ++i) { alert('again ' + i); ++n; }"
          " const c = confirm('sure?'); const p = prompt('name?', 'x');"
          " document.title = n + ' ' + c + ' ' + p; }, 300);</script>");
  Load(2, "/dialogs.htm");  // the first tab stays selected
  ASSERT_TRUE(WaitForTitle(fixture.view(2), "50 false null"));
  EXPECT_EQ(browser(2).page_requests().dialogs_dismissed(), 52);
  EXPECT_FALSE(browser(2).page_requests().panel().shown());
  ExpectViewsAnswer({0, 1});
  EXPECT_TRUE(Responsive());
}

TEST_F(HostilePage, AShownTabsDialogsAreAskedInTheTabAndFromTheSecondOnTheUserCanStopThem) {
  AddPage(fixture.site(), "/alerts.htm",
          "<script>setTimeout(() => { for (let i = 0; i < 5; ++i) alert('hello ' + i);"
          " document.title = 'done'; }, 300);</script>");
  Load(0, "/alerts.htm");
  gtk::PagePanel& panel = browser(0).page_requests().panel();
  ASSERT_TRUE(WaitFor([&] { return panel.shown(); }, 20s));
  EXPECT_EQ(panel.message(), "hello 0");
  EXPECT_FALSE(panel.block_check().get_visible());
  // The page waits on the question; the rest of the window does not.
  EXPECT_TRUE(Responsive());
  ExpectViewsAnswer({1, 2});
  fixture.SelectPage(1);
  fixture.Click("Command18");
  EXPECT_TRUE(fixture.WaitForPage(1, "/om.htm"));
  fixture.SelectPage(0);

  Press(panel.accept_button());
  ASSERT_TRUE(WaitFor([&] { return panel.shown() && panel.message() == "hello 1"; }, 20s));
  ASSERT_TRUE(panel.block_check().get_visible());
  panel.block_check().set_active(true);
  Press(panel.accept_button());
  // The three dialogs left are dismissed without a question.
  ASSERT_TRUE(WaitForTitle(fixture.view(0), "done"));
  EXPECT_FALSE(panel.shown());
  EXPECT_EQ(browser(0).page_requests().dialogs_dismissed(), 3);

  // Another page may ask again, and gets the user's answers.
  AddPage(fixture.site(), "/ask.htm",
          "<script>setTimeout(() => { const c = confirm('sure?'); const p = prompt('name?', 'default');"
          " document.title = c + ' ' + p; }, 300);</script>");
  Load(0, "/ask.htm");
  ASSERT_TRUE(WaitFor([&] { return panel.shown() && panel.message() == "sure?"; }, 20s));
  Press(panel.accept_button());
  ASSERT_TRUE(WaitFor([&] { return panel.shown() && panel.message() == "name?"; }, 20s));
  EXPECT_EQ(panel.entry().get_text(), "default");
  panel.entry().set_text("typed");
  Press(panel.accept_button());
  EXPECT_TRUE(WaitForTitle(fixture.view(0), "true typed"));
}

// A page's texts of megabytes: its dialog's message and the text its
// prompt offers, and the address it moves to. What reaches the toolkit is
// what the controls can show (lumarest/browse/shown_text.h), so the window
// stays live; the whole address is still what Enter loads.
TEST_F(HostilePage, TextsOfMegabytesReachTheWindowCutToWhatItShows) {
  AddPage(fixture.site(), "/huge.htm",
          "<script>const huge = 'm'.repeat(10 << 20) + 'end';"
          " setTimeout(() => { const p = prompt(huge, huge); document.title = 'answered ' + p.length; }, 300);"
          "</script>");
  Load(0, "/huge.htm");
  gtk::PagePanel& panel = browser(0).page_requests().panel();
  ASSERT_TRUE(WaitFor([&] { return panel.shown(); }, 20s));
  EXPECT_TRUE(Responsive());
  EXPECT_LE(panel.message().size(), browse::kDialogMessageBytes);
  EXPECT_TRUE(panel.message().ends_with("end"));
  EXPECT_LE(panel.entry().get_text().size(), browse::kDialogAnswerBytes);
  Press(panel.accept_button());
  ASSERT_TRUE(WaitFor([&] { return g_str_has_prefix(webkit_web_view_get_title(fixture.view(0)), "answered"); }, 20s));

  // An address of a megabyte that the page goes to.
  const std::string query = "?q=" + std::string(1 << 20, 'a');
  ASSERT_TRUE(RunScript(fixture.view(0), "location.assign('/huge.htm" + query + "'); 'moved'"));
  gtk::AddressBoxControl& box = fixture.controls().Combo1();
  ASSERT_TRUE(WaitFor([&] { return box.entry().get_text().size() > 1000; }, 20s)) << fixture.uri(0).size();
  EXPECT_LE(box.entry().get_text().size(), browse::kAddressBytes);
  EXPECT_TRUE(Responsive());
  EXPECT_EQ(box.Text(), Address("/huge.htm") + query);
}

// A link that carries a password: hovered and followed, its address shows
// in the status bar and the address box with the user name alone.
TEST_F(HostilePage, APasswordInALinkShowsNowhere) {
  AddPage(fixture.site(), "/members.htm", "<title>members</title>");
  const std::string plain = Address("/members.htm");
  std::string secret = plain;
  secret.insert(std::string("http://").size(), "reader:hunter2@");
  AddPage(fixture.site(), "/door.htm",
          "<p style='margin:40px'><a id='in' href='" + secret + "'>members</a></p>");
  Load(0, "/door.htm");
  const auto link = ElementCentre(fixture.view(0), "#in");
  ASSERT_TRUE(link.has_value());
  gtk::StatusBarControl& status = fixture.controls().StatusBar1();
  std::string shown = plain;
  shown.insert(std::string("http://").size(), "reader@");
  ASSERT_TRUE(PointerTo(fixture.window(), ViewWidget(0), *link));
  EXPECT_TRUE(WaitFor([&] { return status.panel_text() == shown; }, 10s)) << status.panel_text();

  {
    const ShownStatusTexts texts(fixture.controls());
    ASSERT_TRUE(PointerTo(fixture.window(), ViewWidget(0), *link, /*click=*/true));
    ASSERT_TRUE(WaitForTitle(fixture.view(0), "members"));
    EXPECT_TRUE(texts.shown("Opening page " + shown + "..."));
    for (const std::string& text : texts.texts()) EXPECT_EQ(text.find("hunter2"), std::string::npos) << text;
  }
  gtk::AddressBoxControl& box = fixture.controls().Combo1();
  ASSERT_TRUE(WaitFor([&] { return box.Text().find("/members.htm") != std::string::npos; }, 10s)) << box.Text();
  EXPECT_EQ(box.Text().find("hunter2"), std::string::npos) << box.Text();
  EXPECT_EQ(std::string(box.entry().get_text()).find("hunter2"), std::string::npos);
  EXPECT_EQ(status.panel_text().find("hunter2"), std::string::npos) << status.panel_text();
}

// ---------------------------------------------------------------------------
// An endless script

// The responsiveness watch asks every quarter of a second, and an answer
// two seconds late brings the notice.
platform::Timings QuickWatch() {
  platform::Timings timings = TestTimings();
  timings.watchdogAskEvery = 250ms;
  timings.watchdogLateAfter = 2s;
  return timings;
}

class HostilePageQuickWatch : public HostilePage {
 protected:
  HostilePageQuickWatch() : HostilePage(QuickWatch()) {}
};

// The notice comes once a question has gone unanswered for the watch's
// wait, and no sooner: the page spins only after it has loaded, and its
// process answered every question asked before.
TEST_F(HostilePageQuickWatch, AnEndlessScriptGetsANoticeAndStoppingItLeavesTheOtherTabs) {
  AddPage(fixture.site(), "/spin.htm", "<script>setTimeout(() => { for (;;) {} }, 300);</script>");
  const gint64 begun = g_get_monotonic_time();
  fixture.SelectPage(2);
  Load(2, "/spin.htm");
  gtk::PagePanel& notice = browser(2).responsiveness_watch().notice();
  ASSERT_TRUE(WaitFor([&] { return notice.shown(); }, 30s));
  const auto waited = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::microseconds(g_get_monotonic_time() - begun));
  EXPECT_GE(waited.count(), QuickWatch().watchdogLateAfter.count()) << "the notice came too soon";
  // The other tabs have processes of their own: they go on.
  EXPECT_TRUE(Responsive());
  ExpectViewsAnswer({0, 1});
  EXPECT_FALSE(browser(0).responsiveness_watch().notice().shown());

  Press(notice.accept_button());
  ASSERT_TRUE(WaitFor([&] { return browser(2).stopped_notice_shown(); }, 20s));
  EXPECT_FALSE(notice.shown());
  // The tab is a working browser again.
  fixture.controls().Combo1().SetText(Address("/tv.htm"));
  fixture.Click("Command22");
  ASSERT_TRUE(fixture.WaitForPage(2, "/tv.htm"));
  ExpectViewsAnswer({2});
  EXPECT_FALSE(notice.shown());
  EXPECT_EQ(fixture.window().last_error(), "");
}

// A page busy for 1.9 s of every 2 answers every question before the
// watch's wait of 2 s is over, and is no use to the user all the same: the
// watch judges the page over the last few seconds, not by one answer.
TEST_F(HostilePageQuickWatch, APageBusyAlmostAllTheTimeGetsTheNoticeThoughItAnswersInTheEnd) {
  AddPage(fixture.site(), "/mostly-busy.htm",
          "<script>function spell() { const end = Date.now() + 1900; while (Date.now() < end) {}"
          " setTimeout(spell, 100); } setTimeout(spell, 300);</script>");
  fixture.SelectPage(2);
  Load(2, "/mostly-busy.htm");
  gtk::PagePanel& notice = browser(2).responsiveness_watch().notice();
  EXPECT_TRUE(WaitFor([&] { return notice.shown(); }, 40s));
  EXPECT_TRUE(Responsive());
  ExpectViewsAnswer({0, 1});
  Press(notice.accept_button());
  EXPECT_TRUE(WaitFor([&] { return browser(2).stopped_notice_shown(); }, 20s));
}

// A hidden tab's endless alert() loop: its first hundred dialogs are
// dismissed at once, and each after that a second later, so the loop costs
// neither the window's process nor the page's a core; the page still gets
// its answers.
TEST_F(HostilePage, AHiddenTabsEndlessDialogLoopIsAnsweredASecondAtATime) {
  AddPage(fixture.site(), "/flood.htm", "<script>setTimeout(() => { for (;;) alert('again'); }, 300);</script>");
  Load(2, "/flood.htm");  // the first tab stays selected
  const auto dismissed = [&] { return browser(2).page_requests().dialogs_dismissed(); };
  ASSERT_TRUE(WaitFor([&] { return dismissed() > browse::kDialogsDismissedAtOnce; }, 30s)) << dismissed();
  const int from = dismissed();
  const gint64 at = g_get_monotonic_time();
  ASSERT_TRUE(WaitFor([&] { return dismissed() >= from + 2; }, 20s)) << "the page got no answer";
  const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(
      std::chrono::microseconds(g_get_monotonic_time() - at));
  // Two answers came: the second held back the whole pause at least.
  EXPECT_GE(took.count(), browse::kDismissalPauseMs) << dismissed() - from << " dismissed";
  EXPECT_FALSE(browser(2).page_requests().panel().shown());
  ExpectViewsAnswer({0, 1});
  EXPECT_TRUE(Responsive());
  // The user can leave the page at once all the same.
  fixture.SelectPage(2);
  fixture.controls().Combo1().SetText(Address("/tv.htm"));
  fixture.Click("Command22");
  EXPECT_TRUE(fixture.WaitForPage(2, "/tv.htm", 20s));
}

// ---------------------------------------------------------------------------
// Printing

TEST_F(HostilePage, PrintRequestsWithoutAClickAreAskedOnceAndThenRefused) {
  AddPage(fixture.site(), "/print.htm",
          "<script>let n = 0; const t = setInterval(() => { print(); ++n; document.title = 'asked ' + n;"
          " if (n == 10) clearInterval(t); }, 100);</script>");
  Load(2, "/print.htm");  // hidden: refused without a question
  ASSERT_TRUE(WaitForTitle(fixture.view(2), "asked 10"));
  EXPECT_FALSE(browser(2).page_requests().panel().shown());

  Load(0, "/print.htm");
  gtk::PagePanel& panel = browser(0).page_requests().panel();
  ASSERT_TRUE(WaitFor([&] { return panel.shown(); }, 20s));
  EXPECT_EQ(panel.message(), "This page wants to print.");
  Press(panel.refuse_button());
  ASSERT_TRUE(WaitForTitle(fixture.view(0), "asked 10"));
  Settle();
  EXPECT_FALSE(panel.shown());
  EXPECT_EQ(PrintDialogs(), 0);
  EXPECT_TRUE(Responsive());
}

// Answers every print dialog that opens with Cancel, as the user would,
// and counts them; the dialog runs a loop of its own, so the answer is
// arranged before the print is asked for.
class PrintDialogAnswerer {
 public:
  PrintDialogAnswerer() {
    source_ = g_timeout_add(50, [](gpointer data) -> gboolean {
      auto* self = static_cast<PrintDialogAnswerer*>(data);
      GListModel* toplevels = gtk_window_get_toplevels();
      for (guint i = 0; i < g_list_model_get_n_items(toplevels); ++i) {
        auto* window = static_cast<GtkWidget*>(g_list_model_get_item(toplevels, i));
        if (g_str_equal(G_OBJECT_TYPE_NAME(window), "GtkPrintUnixDialog") && gtk_widget_get_mapped(window)) {
          ++self->answered_;
          G_GNUC_BEGIN_IGNORE_DEPRECATIONS
          gtk_dialog_response(GTK_DIALOG(window), GTK_RESPONSE_CANCEL);
          G_GNUC_END_IGNORE_DEPRECATIONS
        }
        g_object_unref(window);
      }
      return G_SOURCE_CONTINUE;
    }, this);
  }
  ~PrintDialogAnswerer() { g_source_remove(source_); }
  PrintDialogAnswerer(const PrintDialogAnswerer&) = delete;
  PrintDialogAnswerer& operator=(const PrintDialogAnswerer&) = delete;
  int answered() const { return answered_; }

 private:
  guint source_ = 0;
  int answered_ = 0;
};

// One click whose handler prints in a loop: one print dialog, for the one
// press, and the rest of the loop refused without a question.
TEST_F(HostilePage, OneClickPrintsOnceHoweverOftenItsHandlerAsks) {
  AddPage(fixture.site(), "/print-loop.htm",
          "<button id='b' style='margin:40px;width:200px;height:60px'>print</button><script>"
          "document.getElementById('b').onclick = () => { for (let i = 0; i < 4; ++i) print();"
          " document.title = 'printed'; };</script>");
  Load(0, "/print-loop.htm");
  PrintDialogAnswerer answerer;
  ASSERT_TRUE(ClickInView0("#b"));
  ASSERT_TRUE(WaitForTitle(fixture.view(0), "printed"));
  ASSERT_TRUE(WaitFor([&] { return answerer.answered() >= 1 && PrintDialogs() == 0; }, 20s));
  ASSERT_TRUE(fixture.WaitUntilIdle());
  Settle();
  EXPECT_EQ(answerer.answered(), 1);
  EXPECT_FALSE(browser(0).page_requests().panel().shown());
  EXPECT_TRUE(Responsive());
}

// ---------------------------------------------------------------------------
// New windows to another site

TEST_F(HostilePage, OneClickOpensTheDefaultBrowserOnceHoweverOftenThePageAsks) {
  const fs::path opened = StandInDefaultBrowser();
  const auto lines = [&] { return HandedToDefaultBrowser(opened).size(); };

  AddPage(fixture.site(), "/burst.htm",
          "<button id='b' style='margin:40px;width:200px;height:60px'>go</button><script>let n = 0;"
          " document.getElementById('b').onclick = () => { for (let i = 0; i < 200; ++i)"
          " { window.open('http://127.0.0.2:8471/w' + i); ++n; } document.title = 'asked ' + n; };</script>");
  Load(0, "/burst.htm");
  ASSERT_TRUE(ClickInView0("#b"));
  ASSERT_TRUE(WaitForTitle(fixture.view(0), "asked 200"));
  ASSERT_TRUE(WaitFor([&] { return lines() >= 1u; }, 20s));
  // A second click is a second gesture: one more, and no more than that.
  ASSERT_TRUE(ClickInView0("#b"));
  ASSERT_TRUE(WaitForTitle(fixture.view(0), "asked 400"));
  ASSERT_TRUE(WaitFor([&] { return lines() >= 2u; }, 20s));
  EXPECT_TRUE(Responsive());
  const std::vector<std::string> handed = HandedToDefaultBrowser(opened);
  ASSERT_EQ(handed.size(), 2u);
  EXPECT_EQ(handed.front(), "http://127.0.0.2:8471/w0");
  EXPECT_EQ(fixture.uri(0), Address("/burst.htm"));
}

// A key held down on the page's button repeats its press many times a
// second, and each repeat clicks the button again: all of it is one press
// of the user's, and the next real press is the second.
TEST_F(HostilePage, AHeldKeyIsOnePressHoweverOftenItRepeats) {
  const fs::path opened = StandInDefaultBrowser();
  const auto lines = [&] { return HandedToDefaultBrowser(opened).size(); };
  AddPage(fixture.site(), "/held.htm",
          "<button id='b'>go</button><script>let n = 0; const b = document.getElementById('b');"
          " b.onclick = () => { window.open('http://127.0.0.2:8471/h' + n); ++n; document.title = 'asked ' + n; };"
          " b.focus();</script>");
  Load(0, "/held.htm");
  ASSERT_TRUE(KeyboardFocusOn(fixture.window(), ViewWidget(0)));
  ASSERT_EQ(RunScript(fixture.view(0), "document.activeElement.id"), std::optional<std::string>("b"));
  // Held down, the key repeats (the X server's autorepeat) until it is let
  // go: each repeat clicks the button again.
  const auto clicks = [&] {
    const char* title = webkit_web_view_get_title(fixture.view(0));
    return title != nullptr && g_str_has_prefix(title, "asked ") ? std::atoi(title + 6) : 0;
  };
  ASSERT_TRUE(Xdotool({"keydown", "Return"}));
  const bool repeated = WaitFor([&] { return clicks() >= 10; }, 20s);
  ASSERT_TRUE(Xdotool({"keyup", "Return"}));
  ASSERT_TRUE(repeated) << clicks();
  Settle();
  const int held = clicks();
  ASSERT_TRUE(WaitFor([&] { return lines() >= 1u; }, 20s));
  ASSERT_TRUE(Xdotool({"key", "Return"}));
  ASSERT_TRUE(WaitFor([&] { return clicks() > held; }, 20s));
  ASSERT_TRUE(WaitFor([&] { return lines() >= 2u; }, 20s));
  Settle();
  const std::vector<std::string> handed = HandedToDefaultBrowser(opened);
  ASSERT_EQ(handed.size(), 2u);
  EXPECT_EQ(handed.front(), "http://127.0.0.2:8471/h0");
  // The second came from the real press, after every click of the hold
  // (a repeat the page was still taking in may come after it).
  const std::string prefix = "http://127.0.0.2:8471/h";
  ASSERT_TRUE(handed.back().starts_with(prefix)) << handed.back();
  EXPECT_GE(std::stoi(handed.back().substr(prefix.size())), held) << handed.back();
}

// ---------------------------------------------------------------------------
// Downloads a page starts on its own

// Counts the downloads of the views' session and how many of them ended
// without a file.
class DownloadWatch {
 public:
  DownloadWatch() {
    handler_ = g_signal_connect(gtk::SharedNetworkSession(), "download-started", G_CALLBACK(OnStarted), this);
  }
  ~DownloadWatch() { g_signal_handler_disconnect(gtk::SharedNetworkSession(), handler_); }
  int started() const { return started_; }
  int failed() const { return failed_; }

 private:
  static void OnStarted(WebKitNetworkSession*, WebKitDownload* download, gpointer data) {
    ++static_cast<DownloadWatch*>(data)->started_;
    g_signal_connect(download, "failed", G_CALLBACK(+[](WebKitDownload*, GError*, gpointer self) {
                       ++static_cast<DownloadWatch*>(self)->failed_;
                     }), data);
  }
  gulong handler_ = 0;
  int started_ = 0;
  int failed_ = 0;
};

// The save dialogs open now.
std::vector<GtkFileChooser*> SaveDialogs() {
  std::vector<GtkFileChooser*> found;
  GListModel* toplevels = gtk_window_get_toplevels();
  for (guint i = 0; i < g_list_model_get_n_items(toplevels); ++i) {
    auto* window = static_cast<GObject*>(g_list_model_get_item(toplevels, i));
    if (GTK_IS_FILE_CHOOSER(window) && gtk_widget_get_visible(GTK_WIDGET(window))) {
      found.push_back(GTK_FILE_CHOOSER(window));
    }
    g_object_unref(window);
  }
  return found;
}

TEST_F(HostilePage, DownloadsAPageStartsOnItsOwnAreAskedOnceInThePanelAndNoneFromAHiddenTab) {
  // The user's download folder as the desktop names it, or the home folder
  // where it names none; never the working directory.
  const char* named = g_get_user_special_dir(G_USER_DIRECTORY_DOWNLOAD);
  const fs::path downloads = named != nullptr && fs::is_directory(named) ? named : g_get_home_dir();
  ASSERT_NE(downloads, fs::current_path());

  AddPage(fixture.site(), "/file.bin", std::string(1000, 'x'), "application/octet-stream");
  AddPage(fixture.site(), "/twenty.htm",
          "<body><script>setTimeout(() => { for (let i = 0; i < 20; ++i) {"
          " const f = document.createElement('iframe'); f.src = '/file.bin?' + i; document.body.append(f); }"
          " }, 300);</script></body>");
  std::size_t mostDialogs = 0;
  const auto watchDialogs = [&] {
    mostDialogs = std::max(mostDialogs, SaveDialogs().size());
    return false;
  };
  {
    DownloadWatch watch;
    Load(2, "/twenty.htm");  // a hidden tab
    ASSERT_TRUE(WaitFor([&] { return watchDialogs() || (watch.started() == 20 && watch.failed() == 20); }, 30s))
        << watch.started() << " started, " << watch.failed() << " refused";
    EXPECT_EQ(mostDialogs, 0u);
    EXPECT_FALSE(browser(2).page_requests().panel().shown());
    EXPECT_EQ(fixture.controls().StatusBar1().panel_text(), "Download refused: a tab in the background asked for it");
  }

  // The tab shown, without a click: one question in the panel, no save
  // dialog until the user answers it, the rest refused.
  DownloadWatch watch;
  Load(0, "/twenty.htm");
  gtk::PagePanel& panel = browser(0).page_requests().panel();
  ASSERT_TRUE(WaitFor([&] { return watchDialogs() || (watch.started() == 20 && watch.failed() == 19); }, 30s))
      << watch.started() << " started, " << watch.failed() << " refused";
  EXPECT_EQ(mostDialogs, 0u);
  ASSERT_TRUE(panel.shown());
  EXPECT_EQ(panel.message(), "This page wants to save \"file.bin\" on this computer.");
  Press(panel.accept_button());
  ASSERT_TRUE(WaitFor([&] { return watchDialogs() || SaveDialogs().size() == 1u; }, 20s));
  EXPECT_EQ(mostDialogs, 1u);
  // GTK's own save dialog, which GTK 4.10 and later deprecate but still
  // show where no portal runs: the test reads and answers it as a user would.
  // The dialog takes its folder a moment after it opens.
  GFile* folder = nullptr;
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  ASSERT_TRUE(WaitFor([&] { return (folder = gtk_file_chooser_get_current_folder(SaveDialogs().front())) != nullptr; }));
  G_GNUC_END_IGNORE_DEPRECATIONS
  char* path = g_file_get_path(folder);
  EXPECT_EQ(fs::path(path), downloads);
  g_free(path);
  g_object_unref(folder);
  ASSERT_TRUE(WaitFor([&] { return ChooserShowsItsFolder(GTK_WIDGET(SaveDialogs().front())); }));
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  gtk_dialog_response(GTK_DIALOG(SaveDialogs().front()), GTK_RESPONSE_CANCEL);
  G_GNUC_END_IGNORE_DEPRECATIONS
  EXPECT_TRUE(WaitFor([&] { return watch.failed() == 20 && SaveDialogs().empty(); }, 20s));
  EXPECT_EQ(fixture.uri(0), Address("/twenty.htm"));
  EXPECT_TRUE(Responsive());
}

TEST_F(HostilePage, APageThatStartsADownloadEveryFewHundredMsAsksOnceAndTheWindowStaysTheUsers) {
  AddPage(fixture.site(), "/file.bin", std::string(1000, 'x'), "application/octet-stream");
  AddPage(fixture.site(), "/every.htm",
          "<body><script>let n = 0; const t = setInterval(() => { const f = document.createElement('iframe');"
          " f.src = '/file.bin?' + n; document.body.append(f); ++n; document.title = 'asked ' + n;"
          " if (n == 10) clearInterval(t); }, 700);</script></body>");
  // The user is typing in the address box as the page starts its downloads.
  Gtk::Entry& entry = fixture.controls().Combo1().entry();
  entry.grab_focus();
  const auto typing = [&] {
    Gtk::Widget* focus = fixture.window().get_focus();
    return focus != nullptr && (focus == &entry || focus->is_ancestor(entry));
  };
  ASSERT_TRUE(typing());
  DownloadWatch watch;
  webkit_web_view_load_uri(fixture.view(0), Address("/every.htm").c_str());
  gtk::PagePanel& panel = browser(0).page_requests().panel();
  std::size_t mostDialogs = 0;
  bool askedAgain = false;
  bool answered = false;
  const auto watchWindow = [&] {
    mostDialogs = std::max(mostDialogs, SaveDialogs().size());
    if (answered && panel.shown()) askedAgain = true;
    return false;
  };
  ASSERT_TRUE(WaitFor([&] { return watchWindow() || panel.shown(); }, 20s));
  // The question takes nothing from the user's typing.
  EXPECT_TRUE(typing());
  // While it asks, the toolbar acts on the active browser.
  fixture.SelectPage(1);
  fixture.Click("Command18");
  EXPECT_TRUE(fixture.WaitForPage(1, "/om.htm"));
  fixture.SelectPage(0);
  ASSERT_TRUE(panel.shown());
  Press(panel.refuse_button());
  answered = true;
  // The page goes on asking; it gets neither a dialog nor another question.
  ASSERT_TRUE(WaitFor([&] { return watchWindow() || (watch.started() == 10 && watch.failed() == 10); }, 30s))
      << watch.started() << " started, " << watch.failed() << " refused";
  ASSERT_TRUE(WaitForTitle(fixture.view(0), "asked 10"));
  EXPECT_EQ(mostDialogs, 0u);
  EXPECT_FALSE(askedAgain);
  EXPECT_EQ(fixture.controls().StatusBar1().panel_text(), "Download refused: the page asked for it without a click");
  fixture.controls().Combo1().SetText(Address("/tv.htm"));
  fixture.Click("Command22");
  EXPECT_TRUE(fixture.WaitForPage(0, "/tv.htm"));
  EXPECT_TRUE(Responsive());
}

// ---------------------------------------------------------------------------
// The address box while pages load

TEST_F(HostilePage, WhatTheUserTypesInTheAddressBoxSurvivesOtherTabsLoadingUntilEnter) {
  // A hidden tab that reloads itself every 200 ms, a few times.
  AddPage(fixture.site(), "/again.htm",
          "<script>const n = Number(location.hash.slice(1) || 0); document.title = 'round ' + n;"
          " if (n < 15) setTimeout(() => { location.hash = n + 1; location.reload(); }, 200);</script>");
  gtk::AddressBoxControl& box = fixture.controls().Combo1();
  const std::string typed = Address("/film-wager.htm");
  ASSERT_TRUE(KeyboardFocusOn(fixture.window(), box.entry()));
  ASSERT_TRUE(Xdotool({"key", "--clearmodifiers", "ctrl+a", "BackSpace"}));
  webkit_web_view_load_uri(fixture.view(2), Address("/again.htm").c_str());
  ASSERT_TRUE(Xdotool({"type", "--delay", "20", typed}));
  ASSERT_TRUE(WaitFor([&] { return box.Text() == typed; }, 20s)) << box.Text();
  ASSERT_TRUE(WaitForTitle(fixture.view(2), "round 15"));
  ASSERT_TRUE(fixture.WaitUntilIdle());
  EXPECT_EQ(box.Text(), typed);

  // Enter loads what was typed, and the box follows the tab again.
  ASSERT_TRUE(Xdotool({"key", "--clearmodifiers", "Return"}));
  ASSERT_TRUE(fixture.WaitForPage(0, "/film-wager.htm"));
  EXPECT_EQ(box.Text(), typed);
  webkit_web_view_load_uri(fixture.view(2), Address("/tv.htm").c_str());
  ASSERT_TRUE(fixture.WaitForPage(2, "/tv.htm"));

  // Text left in the box when the focus moves on is replaced as before.
  ASSERT_TRUE(Xdotool({"key", "--clearmodifiers", "End"}));
  ASSERT_TRUE(Xdotool({"type", "--delay", "20", "left behind"}));
  ASSERT_TRUE(WaitFor([&] { return box.Text() == typed + "left behind"; }, 20s)) << box.Text();
  ViewWidget(0).grab_focus();
  fixture.controls().browser(1).Refresh();
  EXPECT_TRUE(WaitFor([&] { return box.Text() == typed; }, 20s)) << box.Text();
}

// Ctrl+A, then a paste, while a hidden tab reloads: the selection is the
// user's edit too, and the paste takes the place of what was selected.
TEST_F(HostilePage, TextSelectedInTheAddressBoxIsTheUsersWhileOtherTabsLoad) {
  AddPage(fixture.site(), "/again.htm",
          "<script>const n = Number(location.hash.slice(1) || 0); document.title = 'round ' + n;"
          " if (n < 10) setTimeout(() => { location.hash = n + 1; location.reload(); }, 200);</script>");
  gtk::AddressBoxControl& box = fixture.controls().Combo1();
  const std::string pasted = Address("/show-quarry.htm");
  Gdk::Display::get_default()->get_clipboard()->set_text(pasted);
  ASSERT_TRUE(KeyboardFocusOn(fixture.window(), box.entry()));
  ASSERT_TRUE(Xdotool({"key", "--clearmodifiers", "ctrl+a"}));
  webkit_web_view_load_uri(fixture.view(2), Address("/again.htm").c_str());
  ASSERT_TRUE(WaitForTitle(fixture.view(2), "round 10"));
  ASSERT_TRUE(fixture.WaitUntilIdle());
  ASSERT_TRUE(Xdotool({"key", "--clearmodifiers", "ctrl+v"}));
  ASSERT_TRUE(WaitFor([&] { return box.Text() != Address("/"); }, 20s)) << box.Text();
  Settle();
  EXPECT_EQ(box.Text(), pasted);
}

// ---------------------------------------------------------------------------
// Keys of the user's that a page must not take away

TEST_F(HostilePage, EscapeLeavesAPagesFullscreenBeforeItStopsLoading) {
  AddPage(fixture.site(), "/full.htm",
          "<button id='b' style='margin:40px;width:200px;height:60px'>full</button><script>"
          "document.getElementById('b').onclick = () => document.documentElement.requestFullscreen();"
          "document.onfullscreenchange = () => document.title = document.fullscreenElement ? 'full' : 'left';"
          "</script>");
  Load(0, "/full.htm");
  ASSERT_TRUE(ClickInView0("#b"));
  ASSERT_TRUE(WaitForTitle(fixture.view(0), "full"));
  ASSERT_TRUE(browser(0).page_fullscreen());

  ASSERT_TRUE(KeyboardFocusOn(fixture.window(), ViewWidget(0)));
  ASSERT_TRUE(Xdotool({"key", "--clearmodifiers", "Escape"}));
  ASSERT_TRUE(WaitForTitle(fixture.view(0), "left"));
  EXPECT_FALSE(browser(0).page_fullscreen());
  EXPECT_EQ(fixture.uri(0), Address("/full.htm"));
}

// The address box holds at most browse::kAddressBoxCharacters characters of
// the user's. A paste that would make it longer is refused whole, the text
// it would have replaced included, and the status bar says why; a paste of
// the box's whole capacity is taken, and a key typed into the full box is
// refused the same way. The window answers throughout.
TEST_F(HostilePage, APasteLongerThanTheAddressBoxHoldsIsRefusedWholeAndTheUserIsTold) {
  gtk::AddressBoxControl& box = fixture.controls().Combo1();
  gtk::StatusBarControl& status = fixture.controls().StatusBar1();
  const std::string head = Address("/film-wager.htm?q=");
  const std::string fits = head + std::string(browse::kAddressBoxCharacters - head.size(), 'a');
  const std::string tooLong = fits + "b";
  ASSERT_TRUE(KeyboardFocusOn(fixture.window(), box.entry()));
  ASSERT_TRUE(Xdotool({"key", "--clearmodifiers", "ctrl+a", "BackSpace"}));
  ASSERT_TRUE(WaitFor([&] { return box.Text().empty(); }));
  ASSERT_TRUE(fixture.WaitUntilIdle());

  fixture.window().get_clipboard()->set_text(tooLong);
  ASSERT_TRUE(Xdotool({"key", "--clearmodifiers", "ctrl+v"}));
  const std::string refusedPaste = "Not pasted: the address would have 8,193 characters, and the address box holds "
                                   "at most 8,192.";
  ASSERT_TRUE(WaitFor([&] { return status.panel_text() == refusedPaste; }, 20s)) << status.panel_text();
  EXPECT_EQ(box.Text(), "");

  fixture.window().get_clipboard()->set_text(fits);
  ASSERT_TRUE(Xdotool({"key", "--clearmodifiers", "ctrl+v"}));
  ASSERT_TRUE(WaitFor([&] { return box.Text() == fits; }, 20s)) << box.Text().size();
  ASSERT_TRUE(Xdotool({"type", "--delay", "1", "c"}));
  ASSERT_TRUE(WaitFor([&] { return status.panel_text().starts_with("The address box is full"); }, 20s))
      << status.panel_text();
  EXPECT_EQ(box.Text(), fits);

  // Over a selection: the selected text stays where the paste is refused.
  ASSERT_TRUE(Xdotool({"key", "--clearmodifiers", "ctrl+a"}));
  int start = 0, end = 0;
  ASSERT_TRUE(WaitFor([&] { return box.entry().get_selection_bounds(start, end) && end - start > 0; }));
  status.SetPanelText(1, "");
  fixture.window().get_clipboard()->set_text(tooLong + tooLong);
  ASSERT_TRUE(Xdotool({"key", "--clearmodifiers", "ctrl+v"}));
  ASSERT_TRUE(WaitFor([&] { return status.panel_text().starts_with("Not pasted"); }, 20s)) << status.panel_text();
  EXPECT_EQ(box.Text(), fits);
  EXPECT_TRUE(Responsive());
}

// An address longer than the box holds that a page goes to: the box shows
// it shortened, and Enter on it as it is shown loads the whole address
// again, never the shortened one.
TEST_F(HostilePage, EnterOnALongAddressAsTheBoxShowsItLoadsTheWholeAddress) {
  AddPage(fixture.site(), "/long.htm", "<title>long</title>");
  Load(0, "/about.htm");
  const std::string query = "?q=" + std::string(3 * browse::kAddressBoxCharacters, 'a') + "end";
  const std::string whole = Address("/long.htm") + query;
  ASSERT_TRUE(RunScript(fixture.view(0), "location.assign('/long.htm" + query + "'); 'moved'"));
  gtk::AddressBoxControl& box = fixture.controls().Combo1();
  ASSERT_TRUE(WaitFor([&] { return box.Text() == whole; }, 20s)) << box.Text().size();
  ASSERT_TRUE(fixture.WaitForPage(0, "/long.htm" + query));
  const std::string shown = box.entry().get_text();
  EXPECT_LE(shown.size(), browse::kShortenedAddressBytes);
  EXPECT_NE(shown.find("\u2026"), std::string::npos);
  EXPECT_TRUE(shown.ends_with("end"));
  int finished = 0;
  const gulong counter = g_signal_connect_swapped(
      fixture.view(0), "load-changed", G_CALLBACK(+[](int* count, WebKitLoadEvent event) {
        if (event == WEBKIT_LOAD_FINISHED) ++*count;
      }), &finished);

  ASSERT_TRUE(KeyboardFocusOn(fixture.window(), box.entry()));
  ASSERT_TRUE(Xdotool({"key", "--clearmodifiers", "Return"}));
  const bool loaded = WaitFor([&] { return finished == 1; }, 20s);
  g_signal_handler_disconnect(fixture.view(0), counter);
  ASSERT_TRUE(loaded);
  EXPECT_EQ(fixture.uri(0), whole);
  EXPECT_EQ(box.Text(), whole);
  EXPECT_TRUE(Responsive());
}

}  // namespace
}  // namespace lumarest::testing

namespace lumarest::testing {
namespace {

// ---------------------------------------------------------------------------
// The user's commands in every state a page can be in

// A state a page can hold its tab in: the page that makes it, and what
// shows that the page is in it.
struct PageState {
  const char* name;
  const char* page;  // served at /state.htm; nullptr: a load that never ends
  enum class Ready { DialogAsked, Spinning, Loading, PrintAsked } ready;
};

void PrintTo(const PageState& state, std::ostream* out) { *out << state.name; }

// Stop's grace is short: what follows it is bounded by the grace, not by the
// machine's pace.
platform::Timings ShortStopGrace() {
  platform::Timings timings = TestTimings();
  timings.stopGrace = 500ms;
  return timings;
}

class UserCommandsInEveryState : public HostilePage, public ::testing::WithParamInterface<PageState> {
 protected:
  UserCommandsInEveryState() : HostilePage(ShortStopGrace()) {}

  // Loads an ordinary page and then the state's, in the tab shown, and
  // waits until the page holds the tab in its state. The page of the state
  // before is left as the user leaves it, by the tab's Navigate.
  void Enter(const PageState& state) {
    fixture.SelectPage(0);
    const int hangs = fixture.Requests("/hang"), spins = fixture.Requests("/spin-begun");
    browser(0).Navigate(Address("/about.htm"));
    ASSERT_TRUE(fixture.WaitForPage(0, "/about.htm", Bound()));
    if (state.page != nullptr) {
      webkit_web_view_load_uri(fixture.view(0), Address("/state.htm").c_str());
    } else {
      webkit_web_view_load_uri(fixture.view(0), Address("/hang").c_str());
    }
    gtk::PagePanel& panel = browser(0).page_requests().panel();
    const auto ready = [&] {
      switch (state.ready) {
        case PageState::Ready::DialogAsked: return panel.shown() && panel.message() == "held";
        // The page asks the site just before its loop, and takes no
        // message of the program's before it loops.
        case PageState::Ready::Spinning: return fixture.Requests("/spin-begun") > spins;
        case PageState::Ready::Loading:
          return fixture.Requests("/hang") > hangs && webkit_web_view_is_loading(fixture.view(0));
        case PageState::Ready::PrintAsked: return panel.shown() && panel.message() == "This page wants to print.";
      }
      return false;
    };
    ASSERT_TRUE(WaitFor(ready, 20s)) << state.name;
  }
  // What follows a command that stops the page or loads over it: Stop's
  // grace, and the end of a process that did not take it.
  std::chrono::milliseconds Bound() const { return ShortStopGrace().stopGrace + 15s; }
};

// Whatever the page is doing, the address box with Enter and with Go, Back,
// Stop and switching tabs act on the tab shown: the tab switches at once,
// and the rest within Stop's grace and the end of a process too busy to
// take it.
TEST_P(UserCommandsInEveryState, TheToolbarTheAddressBoxAndTheTabsAct) {
  const PageState& state = GetParam();
  if (state.page != nullptr) AddPage(fixture.site(), "/state.htm", state.page);
  AddPage(fixture.site(), "/spin-begun", "");
  HangingPage hang(fixture.site().soup(), "/hang");
  gtk::Form1Window& window = fixture.window();
  Gtk::Entry& entry = fixture.controls().Combo1().entry();

  SCOPED_TRACE("switching tabs");
  Enter(state);
  fixture.SelectPage(1);
  EXPECT_EQ(fixture.controls().SSTab1().Tab(), 1);
  EXPECT_TRUE(Responsive());
  fixture.SelectPage(0);
  EXPECT_EQ(fixture.controls().SSTab1().Tab(), 0);

  for (const char* trigger : {"Return", "Go"}) {
    SCOPED_TRACE(trigger);
    Enter(state);
    fixture.controls().Combo1().SetText(Address("/film-wager.htm"));
    if (std::string(trigger) == "Go") {
      fixture.Click("Command22");
    } else {
      ASSERT_TRUE(KeyboardFocusOn(window, entry));
      ASSERT_TRUE(Xdotool({"key", "--clearmodifiers", "Return"}));
    }
    EXPECT_TRUE(fixture.WaitForPage(0, "/film-wager.htm", Bound()));
  }

  {
    SCOPED_TRACE("Back");
    Enter(state);
    WebKitBackForwardListItem* back =
        webkit_back_forward_list_get_back_item(webkit_web_view_get_back_forward_list(fixture.view(0)));
    ASSERT_NE(back, nullptr);
    const std::string backTo = webkit_back_forward_list_item_get_uri(back);
    fixture.Click("Command1");
    EXPECT_TRUE(fixture.WaitForPage(0, backTo.substr(fixture.site().base_address().size()), Bound()));
  }

  {
    SCOPED_TRACE("Stop");
    Enter(state);
    fixture.Click("Command17");
    gtk::PagePanel& panel = browser(0).page_requests().panel();
    EXPECT_TRUE(WaitFor([&] { return !webkit_web_view_is_loading(fixture.view(0)); }, Bound()));
    // The page's own dialog is dismissed; a page too busy to take Stop has
    // stopped with its process; any other answers again.
    if (state.ready == PageState::Ready::DialogAsked) {
      EXPECT_FALSE(panel.shown());
    }
    if (state.ready == PageState::Ready::Spinning) {
      EXPECT_TRUE(WaitFor([&] { return browser(0).stopped_notice_shown(); }, Bound()));
    } else {
      EXPECT_EQ(RunScript(fixture.view(0), "'alive'"), std::optional<std::string>("alive"))
          << "stopped notice " << browser(0).stopped_notice_shown();
    }
  }
  EXPECT_TRUE(Responsive());
  EXPECT_EQ(window.last_error(), "");
}

INSTANTIATE_TEST_SUITE_P(
    HostilePage, UserCommandsInEveryState,
    ::testing::Values(
        PageState{"ItsOwnDialogOpen", "<title>state</title><script>setTimeout(() => alert('held'), 300);</script>",
                  PageState::Ready::DialogAsked},
        PageState{"AScriptInABusyLoop",
                  "<title>state</title><script>setTimeout(() => { const begun = new XMLHttpRequest();"
                  " begun.open('GET', '/spin-begun', false); begun.send(); for (;;) {} }, 300);</script>",
                  PageState::Ready::Spinning},
        PageState{"ALoadThatNeverEnds", nullptr, PageState::Ready::Loading},
        PageState{"PrintAsked", "<title>state</title><script>setTimeout(() => print(), 300);</script>",
                  PageState::Ready::PrintAsked}),
    [](const ::testing::TestParamInfo<PageState>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace lumarest::testing
