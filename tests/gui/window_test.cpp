// The window on the real toolkit and engine: start-up, the tab strip, the
// start pages, and resizing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "gui_support.h"
#include "log_watch.h"
#include "lumarest/app_identity.h"
#include "lumarest/layout/resize_rule.h"
#include "sessions.h"

// After gtkmm's headers, which Xlib's macros would break.
#include <gdk/x11/gdkx.h>

namespace lumarest::testing {
namespace {

LUMAREST_FILE_ALSO_ON(kWayland);

std::vector<std::string> VisibleTabs(Gtk::Notebook& notebook) {
  std::vector<std::string> captions;
  for (int i = 0; i < notebook.get_n_pages(); ++i) {
    Gtk::Widget* page = notebook.get_nth_page(i);
    if (page->get_visible()) captions.push_back(notebook.get_tab_label_text(*page));
  }
  return captions;
}

const std::vector<std::string> kThreeTabs = {"Home", "Older Movies", "TV SHOWS"};

TEST(Window, StartsWithThreeTabsAndLoadsTheThreeStartPages) {
  WindowFixture fixture;
  Gtk::Notebook& notebook = fixture.controls().SSTab1().notebook();
  EXPECT_EQ(VisibleTabs(notebook), kThreeTabs);
  EXPECT_EQ(notebook.get_current_page(), 0);
  EXPECT_EQ(fixture.window().get_title(), "Lumarest");
  // The icon is named by the application ID, as the desktop file and the
  // installed icons are, and the bundle holds it under that name.
  EXPECT_EQ(fixture.window().get_icon_name().raw(), kAppId);
  EXPECT_TRUE(Gtk::IconTheme::get_for_display(fixture.window().get_display())->has_icon(std::string(kAppId)));
  EXPECT_TRUE(fixture.window().get_resizable());

  ASSERT_TRUE(fixture.WaitForStartPages());
  EXPECT_EQ(fixture.Requests("/"), 1);
  EXPECT_EQ(fixture.Requests("/om.htm"), 1);
  EXPECT_EQ(fixture.Requests("/tv.htm"), 1);
  EXPECT_EQ(fixture.uri(3), "");
  EXPECT_EQ(fixture.uri(4), "");
  EXPECT_EQ(fixture.window().last_error(), "");
}

TEST(Window, OpensWithItsThreeTabsWhenTheSiteIsDown) {
  WindowFixture fixture(/*siteUp=*/false);
  EXPECT_TRUE(fixture.window().get_mapped());
  EXPECT_EQ(VisibleTabs(fixture.controls().SSTab1().notebook()), kThreeTabs);
  EXPECT_TRUE(fixture.WaitUntilIdle());
  EXPECT_EQ(fixture.window().last_error(), "");
}

// X only: the window is resized from outside, through the X server, as a
// user dragging its border would (design_size_test.cpp has the window
// resizing itself, on every desktop).
LUMAREST_TEST_ON_XVFB_ONLY(Window, ResizingGivesTheTabControlAndTheViewsTheRulesSizes);
TEST(Window, ResizingGivesTheTabControlAndTheViewsTheRulesSizes) {
  WindowFixture fixture;
  gtk::Form1Window& window = fixture.window();
  const std::pair<int, int> sizes[] = {{700, 500}, {1100, 800}, {300, 120}, {895, 100}};
  for (const auto& [surfaceWidth, surfaceHeight] : sizes) {
    SCOPED_TRACE(::testing::Message() << surfaceWidth << " x " << surfaceHeight);
    ASSERT_TRUE(ResizeWindow(window, surfaceWidth, surfaceHeight));
    // The form's size is the window's, title bar included.
    const int width = window.get_width(), height = window.get_height();
    const auto rule = layout::ResizeLayout(width * 15.0f, height * 15.0f);
    gtk::PlacedLayout& client = window.client();
    const auto tabRect = client.child_rect(fixture.controls().SSTab1().notebook());
    EXPECT_EQ(tabRect[3], rule[10].value);
    EXPECT_EQ(tabRect[2], rule[11].value);
    for (int i = 0; i < 5; ++i) {
      auto& page = fixture.controls().SSTab1().page(i);
      const auto rect = page.child_rect(fixture.controls().browser(i).widget());
      EXPECT_EQ(rect[3], rule[2 * i].value);
      EXPECT_EQ(rect[2], rule[2 * i + 1].value);
      EXPECT_EQ(rect[0], 120);  // Left and Top never move
      EXPECT_EQ(rect[1], 480);
    }
    // The visible view really has that size on screen.
    Gtk::Widget& shown = fixture.controls().browser(0).widget();
    EXPECT_EQ(shown.get_width(), std::max<int>(0, static_cast<int>(std::lround(rule[1].value / 15))));
  }
}

// Without a window manager the X server gives the window whatever size it
// is asked for, far below the window's minimum; the window then lays out
// at its minimum, cut off, and logs nothing (it logged a critical and six
// negative sizes).
TEST(Window, ForcedTo1x1ByTheXServerItLogsNothing) {
  if (!GDK_IS_X11_DISPLAY(gdk_display_get_default())) GTEST_SKIP() << "the X server's own resize";
  WindowFixture fixture;
  ASSERT_TRUE(fixture.Show());
  GdkSurface* surface = gtk_native_get_surface(GTK_NATIVE(fixture.window().gobj()));
  int smallest = gdk_surface_get_width(surface);
  const gulong watching = g_signal_connect(surface, "layout", G_CALLBACK(+[](GdkSurface*, int width, int, gpointer data) {
                                             int& least = *static_cast<int*>(data);
                                             least = std::min(least, width);
                                           }), &smallest);
  const int warningsBefore = LoggedWarnings();
  ASSERT_TRUE(Xdotool({"windowsize", std::to_string(WindowXid(fixture.window())), "1", "1"}));
  EXPECT_TRUE(WaitFor([&] { return smallest <= 1; }));
  Settle();
  g_signal_handler_disconnect(surface, watching);
  EXPECT_EQ(LoggedWarnings(), warningsBefore) << LoggedText();
  ASSERT_TRUE(ResizeWindow(fixture.window(), 800, 600));
  EXPECT_TRUE(Responsive());
}

}  // namespace
}  // namespace lumarest::testing
