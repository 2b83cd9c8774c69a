// Browsing on the real toolkit and engine: the toolbar commands, the address
// box with Enter and Go, the browsers' status and progress events, the print
// dialog, links that ask for a new window, and a web process that dies.
//
// Keys and pointer moves that the engine must take for a user's (hovering,
// a click that may open a window, Enter in the address box) go through the X
// server with xdotool, so that they arrive as real input events.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <libsoup/soup.h>

#include "gui_support.h"
#include "pointer_input.h"

// After the gtkmm headers, whose names the X headers' macros would clash with.
#include <gdk/x11/gdkx.h>

namespace lumarest::testing {
namespace {

// ---------------------------------------------------------------------------
// Helpers


int ToplevelCount() { return static_cast<int>(g_list_model_get_n_items(gtk_window_get_toplevels())); }

class Browsing : public StartedWindowTest {
 protected:
  std::string Combo1Text() { return fixture.controls().Combo1().Text(); }
  // Selects a page and waits until the notebook shows it.
  void Select(int page) {
    fixture.SelectPage(page);
    Settle();
    ASSERT_EQ(fixture.controls().SSTab1().Tab(), page);
  }
  void ExpectPages(const std::vector<std::string>& paths) {
    for (std::size_t i = 0; i < paths.size(); ++i) {
      EXPECT_EQ(fixture.uri(static_cast<int>(i)), Address(paths[i])) << "view " << i;
    }
  }
};

// ---------------------------------------------------------------------------
// Toolbar

TEST_F(Browsing, BackAndForwardOnTheSecondTabMoveInItsViewOnly) {
  Select(1);
  fixture.controls().Combo1().SetText(Address("/about.htm"));
  fixture.Click("Command22");
  ASSERT_TRUE(fixture.WaitForPage(1, "/about.htm"));
  ExpectPages({"/", "/about.htm", "/tv.htm"});

  fixture.Click("Command1");  // Back
  ASSERT_TRUE(fixture.WaitForPage(1, "/om.htm"));
  ExpectPages({"/", "/om.htm", "/tv.htm"});

  fixture.Click("Command16");  // Forward
  ASSERT_TRUE(fixture.WaitForPage(1, "/about.htm"));
  ExpectPages({"/", "/about.htm", "/tv.htm"});

  // The other views' histories were not touched: they have nowhere to go.
  for (int other : {0, 2}) {
    EXPECT_FALSE(webkit_web_view_can_go_back(fixture.view(other))) << "view " << other;
    EXPECT_FALSE(webkit_web_view_can_go_forward(fixture.view(other))) << "view " << other;
  }
  EXPECT_EQ(fixture.window().last_error(), "");
}

TEST_F(Browsing, BackAndForwardWithNoPageThereChangeNothingAndShowNothing) {
  for (const char* button : {"Command1", "Command16"}) {
    SCOPED_TRACE(button);
    fixture.site().clear_requests();
    fixture.Click(button);
    Settle();
    EXPECT_FALSE(webkit_web_view_is_loading(fixture.view(0)));
    ExpectPages({"/", "/om.htm", "/tv.htm"});
    EXPECT_TRUE(fixture.site().requested_paths().empty());
    EXPECT_EQ(fixture.window().last_error(), "");
    EXPECT_EQ(ToplevelCount(), 1);
  }
}

TEST_F(Browsing, RefreshReloadsTheActiveViewOnly) {
  for (int tab = 0; tab < 3; ++tab) {
    SCOPED_TRACE(::testing::Message() << "tab " << tab);
    Select(tab);
    fixture.site().clear_requests();
    fixture.Click("Command18");
    const std::string path = kStartPaths[tab];
    ASSERT_TRUE(WaitFor([&] { return fixture.Requests(path) >= 1 && !webkit_web_view_is_loading(fixture.view(tab)); }));
    ASSERT_TRUE(fixture.WaitUntilIdle());
    for (int view = 0; view < 3; ++view) {
      EXPECT_EQ(fixture.Requests(kStartPaths[view]), view == tab ? 1 : 0) << kStartPaths[view];
    }
    ExpectPages({"/", "/om.htm", "/tv.htm"});
  }
}

TEST_F(Browsing, StopEndsASlowLoadAndTheWindowGoesOn) {
  HangingPage slow(fixture.site().soup(), "/slow");

  // Stop while nothing loads does nothing.
  fixture.Click("Command17");
  Settle();
  ExpectPages({"/", "/om.htm", "/tv.htm"});

  fixture.controls().Combo1().SetText(Address("/slow"));
  fixture.Click("Command22");
  // The request can reach the server before the view reports the start of
  // the load: the wait covers both.
  ASSERT_TRUE(WaitFor([&] {
    return fixture.Requests("/slow") == 1 && webkit_web_view_is_loading(fixture.view(0)) &&
           fixture.controls().browser(0).progress_line_shown();
  }));

  fixture.Click("Command17");
  ASSERT_TRUE(WaitFor([&] {
    return !webkit_web_view_is_loading(fixture.view(0)) && !fixture.controls().browser(0).progress_line_shown();
  }, 5s));
  EXPECT_EQ(fixture.controls().StatusBar1().panel_text(), "Done");
  EXPECT_EQ(fixture.window().last_error(), "");

  // The window still does what it is asked.
  fixture.controls().Combo1().SetText(Address("/about.htm"));
  fixture.Click("Command22");
  EXPECT_TRUE(fixture.WaitForPage(0, "/about.htm", 5s));
  ExpectPages({"/about.htm", "/om.htm", "/tv.htm"});
}

TEST_F(Browsing, PrintOpensTheDialogOverTheWindowAndCancelChangesNothing) {
  Select(1);
  // The print button, and Ctrl+P while the view has the focus.
  for (const bool byKey : {false, true}) {
    SCOPED_TRACE(byKey ? "Ctrl+P" : "Command19");
    struct Watch {
      GType dialogType = g_type_from_name("GtkPrintUnixDialog");
      GtkWindow* parent = nullptr;
      bool seen = false;
      int polls = 0;
    } watch;
    ASSERT_NE(watch.dialogType, G_TYPE_INVALID);
    fixture.site().clear_requests();

    // The dialog runs in a loop of its own and the command returns only
    // when it has been answered, so the answer is arranged beforehand. The
    // watch gives up after some 15 s, which fails the test below.
    g_timeout_add(50, [](gpointer data) -> gboolean {
      auto* w = static_cast<Watch*>(data);
      GListModel* toplevels = gtk_window_get_toplevels();
      for (guint i = 0; i < g_list_model_get_n_items(toplevels); ++i) {
        auto* window = static_cast<GtkWindow*>(g_list_model_get_item(toplevels, i));
        const bool isDialog = G_TYPE_CHECK_INSTANCE_TYPE(window, w->dialogType) &&
                              gtk_widget_get_mapped(GTK_WIDGET(window));
        if (isDialog) {
          w->seen = true;
          w->parent = gtk_window_get_transient_for(window);
          G_GNUC_BEGIN_IGNORE_DEPRECATIONS
          gtk_dialog_response(GTK_DIALOG(window), GTK_RESPONSE_CANCEL);
          G_GNUC_END_IGNORE_DEPRECATIONS
        }
        g_object_unref(window);
        if (isDialog) return G_SOURCE_REMOVE;
      }
      return ++w->polls < 300 ? G_SOURCE_CONTINUE : G_SOURCE_REMOVE;
    }, &watch);
    if (byKey) {
      ASSERT_TRUE(KeyboardFocusOn(fixture.window(), *Glib::wrap(GTK_WIDGET(fixture.view(1)))));
      ASSERT_TRUE(Xdotool({"key", "--clearmodifiers", "ctrl+p"}));
    } else {
      fixture.Click("Command19");
    }

    ASSERT_TRUE(WaitFor([&] { return watch.seen; }, 20s)) << "no print dialog appeared";
    EXPECT_EQ(watch.parent, GTK_WINDOW(fixture.window().gobj()));
    ASSERT_TRUE(WaitFor([] { return ToplevelCount() == 1; }, 5s));
    Settle();
    ExpectPages({"/", "/om.htm", "/tv.htm"});
    EXPECT_TRUE(fixture.site().requested_paths().empty());
    EXPECT_EQ(fixture.controls().SSTab1().Tab(), 1);
    EXPECT_EQ(fixture.window().last_error(), "");
  }
}

// ---------------------------------------------------------------------------
// Address box and Go

TEST_F(Browsing, EnterAndGoLoadTheBoxTextInTheActiveViewOnly) {
  const std::string hostAndPort = "127.0.0.1:" + std::to_string(fixture.site().port());
  struct Case {
    int tab;
    const char* trigger;  // an xdotool key, or "Go" for Command22
    std::string text;
    const char* path;
  };
  const Case cases[] = {
      {0, "Return", Address("/about.htm"), "/about.htm"},
      {1, "shift+Return", hostAndPort + "/tv.htm", "/tv.htm"},  // no scheme: http
      {2, "ctrl+Return", Address("/film-wager.htm"), "/film-wager.htm"},
      {0, "alt+Return", Address("/show-quarry.htm"), "/show-quarry.htm"},
      {1, "KP_Enter", Address("/film-wager.htm"), "/film-wager.htm"},
      {1, "Go", hostAndPort + "/film-brask.htm", "/film-brask.htm"},
      {2, "Go", Address("/about.htm"), "/about.htm"},
  };
  gtk::Form1Window& window = fixture.window();
  Gtk::Entry& entry = fixture.controls().Combo1().entry();
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "tab " << c.tab << ", " << c.trigger << ", " << c.text);
    ASSERT_TRUE(fixture.WaitUntilIdle());
    Select(c.tab);
    std::vector<std::string> before;
    for (int i = 0; i < 3; ++i) before.push_back(fixture.uri(i));
    fixture.site().clear_requests();
    fixture.controls().Combo1().SetText(c.text);

    if (std::string(c.trigger) == "Go") {
      fixture.Click("Command22");
    } else {
      ASSERT_TRUE(KeyboardFocusOn(window, entry));
      ASSERT_TRUE(Xdotool({"key", "--clearmodifiers", c.trigger}));
    }
    ASSERT_TRUE(fixture.WaitForPage(c.tab, c.path));
    ASSERT_TRUE(fixture.WaitUntilIdle());
    EXPECT_EQ(fixture.Requests(c.path), 1);
    for (int i = 0; i < 3; ++i) {
      if (i == c.tab) continue;
      EXPECT_EQ(fixture.uri(i), before[static_cast<std::size_t>(i)]) << "view " << i;
    }
    // The box follows the view's location; no address joins its list.
    EXPECT_EQ(Combo1Text(), Address(c.path));
    EXPECT_EQ(fixture.controls().Combo1().widget().get_model()->children().size(), 0u);
  }
  EXPECT_EQ(window.last_error(), "");
}

// The keys a browser user has in their fingers, with the focus in the page
// and in a text field of the page: Ctrl+L, F6 and Alt+D go to the address
// box with its whole text selected, ready to be typed over.
TEST_F(Browsing, CtrlLF6AndAltDPutTheFocusInTheAddressBoxWithItsTextSelected) {
  AddPage(fixture.site(), "/field.htm", "<input id='f' style='margin:40px' value='typed in the page'>");
  webkit_web_view_load_uri(fixture.view(0), Address("/field.htm").c_str());
  ASSERT_TRUE(fixture.WaitForPage(0, "/field.htm"));
  gtk::Form1Window& window = fixture.window();
  Gtk::Entry& entry = fixture.controls().Combo1().entry();
  Gtk::Widget& view = *Glib::wrap(GTK_WIDGET(fixture.view(0)));
  const auto boxHasFocusAndAllSelected = [&] {
    int start = 0, end = 0;
    Gtk::Widget* focus = window.get_focus();
    const bool inBox = focus != nullptr && (focus == &entry || focus->is_ancestor(entry));
    return inBox && entry.get_selection_bounds(start, end) && start == 0 &&
           end == static_cast<int>(entry.get_text().size()) && end > 0;
  };
  for (const char* key : {"ctrl+l", "F6", "alt+d"}) {
    for (const bool inField : {false, true}) {
      SCOPED_TRACE(::testing::Message() << key << (inField ? " in a text field" : " in the page"));
      ASSERT_TRUE(KeyboardFocusOn(window, view));
      const char* focus = inField ? "document.getElementById('f').focus(); 'f'" : "document.activeElement.blur(); 'f'";
      ASSERT_EQ(RunScript(fixture.view(0), focus), std::optional<std::string>("f"));
      ASSERT_TRUE(Xdotool({"key", "--clearmodifiers", key}));
      EXPECT_TRUE(WaitFor(boxHasFocusAndAllSelected, 10s));
      // The page's field kept what it held: the key was not the page's.
      EXPECT_EQ(RunScript(fixture.view(0), "document.getElementById('f').value"),
                std::optional<std::string>("typed in the page"));
    }
  }
  EXPECT_EQ(fixture.uri(0), Address("/field.htm"));
}

// Ctrl+W and Ctrl+Q close the window (which ends the program), from the
// page as from the address box.
TEST_F(Browsing, CtrlWAndCtrlQCloseTheWindow) {
  struct Place {
    const char* key;
    bool inPage;
  };
  for (const Place& place : {Place{"ctrl+w", true}, Place{"ctrl+q", false}}) {
    SCOPED_TRACE(place.key);
    gtk::Form1Window& window = fixture.window();
    window.present();
    ASSERT_TRUE(WaitFor([&] { return window.get_mapped(); }, 10s));
    Gtk::Widget& target = place.inPage ? *Glib::wrap(GTK_WIDGET(fixture.view(0)))
                                       : static_cast<Gtk::Widget&>(fixture.controls().Combo1().entry());
    ASSERT_TRUE(KeyboardFocusOn(window, target));
    ASSERT_TRUE(Xdotool({"key", "--clearmodifiers", place.key}));
    EXPECT_TRUE(WaitFor([&] { return !window.get_visible(); }, 10s));
  }
}

// ---------------------------------------------------------------------------
// Browser events

TEST_F(Browsing, ProgressOfAnUnselectedViewShowsTheSelectedViewsLocation) {
  const std::pair<int, int> cases[] = {{0, 2}, {2, 1}, {1, 0}};  // selected tab, view reloaded
  for (const auto& [selected, reloaded] : cases) {
    SCOPED_TRACE(::testing::Message() << "tab " << selected << ", view " << reloaded << " reloads");
    ASSERT_TRUE(fixture.WaitUntilIdle());
    Select(selected);
    fixture.site().clear_requests();
    // Text typed but not entered is replaced at the next notification.
    fixture.controls().Combo1().SetText("typed, not entered");
    fixture.controls().browser(reloaded).Refresh();
    ASSERT_TRUE(WaitFor([&] { return Combo1Text() == fixture.uri(selected); }));
    ASSERT_TRUE(fixture.WaitUntilIdle());
    EXPECT_EQ(fixture.Requests(kStartPaths[reloaded]), 1);
    EXPECT_EQ(Combo1Text(), Address(kStartPaths[selected]));
  }
}

TEST_F(Browsing, HoveringALinkShowsItsAddressInTheStatusBar) {
  gtk::Form1Window& window = fixture.window();
  WebKitWebView* view = fixture.view(0);
  Gtk::Widget& viewWidget = *Glib::wrap(GTK_WIDGET(view));
  const auto href = RunScript(view, "document.getElementById('new-window-link').href");
  ASSERT_TRUE(href.has_value());
  ASSERT_EQ(*href, Address("/film-brask.htm"));
  const auto link = ElementCentre(view, "#new-window-link");
  // The paragraph just above the footer starts with plain text.
  const auto plain = ElementCentre(view, "main > p:last-of-type");
  ASSERT_TRUE(link && plain);
  auto& status = fixture.controls().StatusBar1();

  ASSERT_TRUE(PointerTo(window, viewWidget, *link));
  EXPECT_TRUE(WaitFor([&] { return status.panel_text() == *href; }, 10s)) << status.panel_text();

  ASSERT_TRUE(PointerTo(window, viewWidget, *plain));
  EXPECT_TRUE(WaitFor([&] { return status.panel_text().empty(); }, 10s)) << status.panel_text();
  EXPECT_EQ(fixture.uri(0), Address("/"));
}

TEST_F(Browsing, ANewWindowLinkOfTheSiteOpensInTheSameView) {
  gtk::Form1Window& window = fixture.window();
  WebKitWebView* view = fixture.view(0);
  const auto link = ElementCentre(view, "#new-window-link");
  ASSERT_TRUE(link.has_value());
  const int toplevels = ToplevelCount();

  ASSERT_TRUE(PointerTo(window, *Glib::wrap(GTK_WIDGET(view)), *link, /*click=*/true));
  ASSERT_TRUE(fixture.WaitForPage(0, "/film-brask.htm"));
  Settle();
  EXPECT_EQ(ToplevelCount(), toplevels);
  ExpectPages({"/film-brask.htm", "/om.htm", "/tv.htm"});
  // The link's page joined the view's own history.
  EXPECT_TRUE(webkit_web_view_can_go_back(view));
  EXPECT_EQ(fixture.window().last_error(), "");
}

TEST_F(Browsing, AStoppedWebProcessLeavesTheWindowAndRefreshBringsThePageBack) {
  webkit_web_view_terminate_web_process(fixture.view(0));
  // Each visible view has a web process of its own: only the first tab
  // loses its page.
  ASSERT_TRUE(WaitFor([&] { return fixture.controls().browser(0).stopped_notice_shown(); }));
  Settle();
  EXPECT_TRUE(fixture.window().get_mapped());
  EXPECT_EQ(ToplevelCount(), 1);
  EXPECT_EQ(fixture.window().last_error(), "");
  for (int i : {1, 2}) {
    EXPECT_FALSE(fixture.controls().browser(i).stopped_notice_shown()) << "view " << i;
    EXPECT_EQ(RunScript(fixture.view(i), "'alive'"), std::optional<std::string>("alive")) << "view " << i;
  }

  fixture.Click("Command18");
  ASSERT_TRUE(WaitFor([&] {
    return fixture.uri(0) == Address("/") && !webkit_web_view_is_loading(fixture.view(0)) &&
           !fixture.controls().browser(0).stopped_notice_shown();
  }));
  // A new web process shows the page again: its document answers.
  const auto title = RunScript(fixture.view(0), "document.querySelector('h1').textContent");
  EXPECT_EQ(title, std::optional<std::string>("Now Showing"));
  ExpectPages({"/", "/om.htm", "/tv.htm"});
  EXPECT_EQ(fixture.window().last_error(), "");
}

// ---------------------------------------------------------------------------
// The browser control's own keys, media, and a very long link

TEST_F(Browsing, TheViewsOwnKeysWorkWhileItHasTheFocus) {
  gtk::Form1Window& window = fixture.window();
  WebKitWebView* view = fixture.view(0);
  Gtk::Widget& viewWidget = *Glib::wrap(GTK_WIDGET(view));
  gtk::WebBrowserControl& browser = fixture.controls().browser(0);
  const auto press = [&](const char* keys) {
    ASSERT_TRUE(KeyboardFocusOn(window, viewWidget));
    ASSERT_TRUE(Xdotool({"key", "--clearmodifiers", keys}));
  };

  for (const char* reload : {"F5", "ctrl+r"}) {
    SCOPED_TRACE(reload);
    const int before = fixture.Requests("/");
    press(reload);
    ASSERT_TRUE(WaitFor([&] { return fixture.Requests("/") == before + 1; }, 10s));
    ASSERT_TRUE(fixture.WaitForPage(0, "/"));
  }

  webkit_web_view_load_uri(view, Address("/about.htm").c_str());
  ASSERT_TRUE(fixture.WaitForPage(0, "/about.htm"));
  press("alt+Left");
  ASSERT_TRUE(fixture.WaitForPage(0, "/"));
  press("alt+Right");
  ASSERT_TRUE(fixture.WaitForPage(0, "/about.htm"));

  press("ctrl+plus");
  ASSERT_TRUE(WaitFor([&] { return webkit_web_view_get_zoom_level(view) > 1.05; }, 10s));
  press("ctrl+minus");
  press("ctrl+minus");
  ASSERT_TRUE(WaitFor([&] { return webkit_web_view_get_zoom_level(view) < 0.95; }, 10s));
  press("ctrl+0");
  ASSERT_TRUE(WaitFor([&] { return webkit_web_view_get_zoom_level(view) == 1.0; }, 10s));

  press("ctrl+f");
  ASSERT_TRUE(WaitFor([&] { return browser.find_bar_open(); }, 10s));
  ASSERT_TRUE(Xdotool({"key", "--clearmodifiers", "Escape"}));
  ASSERT_TRUE(WaitFor([&] { return !browser.find_bar_open(); }, 10s));

  // Escape with no find bar stops a load.
  HangingPage slow(fixture.site().soup(), "/slow");
  webkit_web_view_load_uri(view, Address("/slow").c_str());
  ASSERT_TRUE(WaitFor([&] { return webkit_web_view_is_loading(view) && fixture.Requests("/slow") == 1; }, 10s));
  press("Escape");
  ASSERT_TRUE(WaitFor([&] { return !webkit_web_view_is_loading(view); }, 10s));
  EXPECT_EQ(fixture.uri(0), Address("/about.htm"));
  EXPECT_EQ(fixture.window().last_error(), "");
}

// One second of silence as 8 kHz, 8-bit mono PCM.
std::string SilentWave() {
  const std::uint32_t samples = 8000;
  std::string wave = "RIFF";
  const auto put32 = [&wave](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) wave += static_cast<char>((v >> (8 * i)) & 0xff);
  };
  const auto put16 = [&wave](std::uint16_t v) {
    wave += static_cast<char>(v & 0xff);
    wave += static_cast<char>(v >> 8);
  };
  put32(36 + samples);
  wave += "WAVEfmt ";
  put32(16);
  put16(1);     // PCM
  put16(1);     // mono
  put32(8000);  // samples a second
  put32(8000);  // bytes a second
  put16(1);     // bytes a frame
  put16(8);     // bits a sample
  wave += "data";
  put32(samples);
  wave.append(samples, static_cast<char>(0x80));
  return wave;
}

TEST_F(Browsing, MediaPlaysInAPage) {
  AddPage(fixture.site(), "/silence.wav", SilentWave(), "audio/wav");
  AddPage(fixture.site(), "/media.htm",
          "<title>waiting</title><audio id='a' src='/silence.wav' muted></audio><script>"
          "const a = document.getElementById('a');"
          "a.addEventListener('timeupdate', () => { if (a.currentTime > 0.2) document.title = 'playing'; });"
          "a.addEventListener('error', () => document.title = 'media error ' + a.error.code);"
          "a.play().catch(e => document.title = 'refused ' + e.name);</script>");
  webkit_web_view_load_uri(fixture.view(0), Address("/media.htm").c_str());
  ASSERT_TRUE(fixture.WaitForPage(0, "/media.htm"));
  const auto title = [&] {
    const char* t = webkit_web_view_get_title(fixture.view(0));
    return std::string(t != nullptr ? t : "");
  };
  EXPECT_TRUE(WaitFor([&] { return title() != "waiting" && !title().empty(); }, 20s));
  EXPECT_EQ(title(), "playing");
}

TEST_F(Browsing, AOneMegabyteLinkShowsInTheStatusBarAndTheWindowStaysLive) {
  const std::string target = Address("/film-wager.htm?q=") + std::string(1 << 20, 'a');
  AddPage(fixture.site(), "/long-link.htm",
          "<p style='margin:40px'><a id='huge' href='" + target + "'>a very long link</a></p>");
  webkit_web_view_load_uri(fixture.view(0), Address("/long-link.htm").c_str());
  ASSERT_TRUE(fixture.WaitForPage(0, "/long-link.htm"));
  gtk::Form1Window& window = fixture.window();
  const int width = window.get_width();
  const auto link = ElementCentre(fixture.view(0), "#huge");
  ASSERT_TRUE(link.has_value());

  ASSERT_TRUE(PointerTo(window, *Glib::wrap(GTK_WIDGET(fixture.view(0))), *link));
  gtk::StatusBarControl& status = fixture.controls().StatusBar1();
  ASSERT_TRUE(WaitFor([&] { return status.panel_text() == target; }, 20s)) << status.panel_text().size();
  ASSERT_TRUE(Responsive());
  Settle();
  // The panel shows one shortened, ellipsised line: the window keeps its
  // size.
  EXPECT_LT(status.shown_text().size(), 10000u);
  EXPECT_EQ(status.shown_text().substr(0, 40), target.substr(0, 40));
  EXPECT_EQ(window.get_width(), width);
  EXPECT_TRUE(Responsive());
}

TEST_F(Browsing, ANewWindowLinkToAnotherSiteGoesToTheDefaultBrowser) {
  const std::filesystem::path opened = StandInDefaultBrowser();
  const std::string elsewhere = "http://127.0.0.2:8471/elsewhere.htm";
  AddPage(fixture.site(), "/away.htm",
          "<p style='margin:40px'><a id='away' target='_blank' href='" + elsewhere + "'>another site</a></p>");
  webkit_web_view_load_uri(fixture.view(0), Address("/away.htm").c_str());
  ASSERT_TRUE(fixture.WaitForPage(0, "/away.htm"));
  const auto link = ElementCentre(fixture.view(0), "#away");
  ASSERT_TRUE(link.has_value());
  const int toplevels = ToplevelCount();

  ASSERT_TRUE(PointerTo(fixture.window(), *Glib::wrap(GTK_WIDGET(fixture.view(0))), *link, /*click=*/true));
  ASSERT_TRUE(WaitFor([&] { return !HandedToDefaultBrowser(opened).empty(); }, 20s));
  EXPECT_EQ(HandedToDefaultBrowser(opened), std::vector<std::string>{elsewhere});
  // The view stays on the page of the site, and no window of ours opens.
  Settle();
  EXPECT_EQ(fixture.uri(0), Address("/away.htm"));
  EXPECT_EQ(ToplevelCount(), toplevels);
}

}  // namespace
}  // namespace lumarest::testing
