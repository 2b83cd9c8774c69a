// The window as the design draws it, on every kind of desktop it runs on:
// its client area at the design size when it opens, the tabs at the tab
// control's tab height, the tab pages in the window's own face, and the
// resize rule when the window resizes itself.
//
// CTest runs these under Xvfb with no window manager, again under a
// compositing window manager (compositing.*) and on a headless Wayland
// compositor (wayland.*); LUMAREST_TEST_SESSION says which, and each test
// first checks that the desktop really is that one.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>

#include <gdk/wayland/gdkwayland.h>

#include "gui_support.h"
#include "lumarest/layout/resize_rule.h"
#include "lumarest/main_window/description.h"
#include "sessions.h"

namespace lumarest::testing {
namespace {

// The window's size, tabs and face on each kind of desktop.
LUMAREST_FILE_ALSO_ON(kWayland | kCompositing);

std::string Session() {
  const char* session = std::getenv("LUMAREST_TEST_SESSION");
  return session != nullptr && *session != '\0' ? session : "x11";
}

// The display is the kind the session names: Wayland or X, and composited
// where a compositing window manager runs. A window manager may take a
// moment to be seen as compositing; the wait is bounded.
::testing::AssertionResult OnTheSessionsDisplay(Gtk::Window& window) {
  GdkDisplay* display = window.get_display()->gobj();
  const std::string session = Session();
  if ((session == "wayland") != static_cast<bool>(GDK_IS_WAYLAND_DISPLAY(display))) {
    return ::testing::AssertionFailure() << "session " << session << " on a display of type "
                                         << G_OBJECT_TYPE_NAME(display);
  }
  if (session == "x11-compositing" && !WaitFor([&] { return gdk_display_is_composited(display); }, 10s)) {
    return ::testing::AssertionFailure() << "the window manager does not composite";
  }
  if (session == "x11" && gdk_display_is_composited(display)) {
    return ::testing::AssertionFailure() << "a compositor runs where none should";
  }
  return ::testing::AssertionSuccess();
}

// Where widget lies in the window's coordinates.
bool BoundsIn(Gtk::Widget& widget, Gtk::Window& window, graphene_rect_t& bounds) {
  return gtk_widget_compute_bounds(widget.gobj(), GTK_WIDGET(window.gobj()), &bounds);
}

int Pixels(int twips) { return static_cast<int>(std::lround(twips / 15.0)); }

// Waits until the window has been given its first size and drawn it.
bool Laid(WindowFixture& fixture) {
  return WaitFor([&] { return fixture.window().client().get_width() > 0; }, 10s) &&
         WaitForFrames(fixture.window());
}

TEST(DesignSize, TheClientAreaOpensAtTheDesignSize) {
  WindowFixture fixture;
  ASSERT_TRUE(OnTheSessionsDisplay(fixture.window()));
  ASSERT_TRUE(Laid(fixture));
  const auto& design = main_window::Form1Description();
  gtk::PlacedLayout& client = fixture.window().client();
  EXPECT_NEAR(client.get_width(), Pixels(design.clientWidth), 1);
  EXPECT_NEAR(client.get_height(), Pixels(design.clientHeight), 1);
  // The client area lies below the header bar, and the window's size (the
  // form's) holds both.
  graphene_rect_t bounds;
  ASSERT_TRUE(BoundsIn(client, fixture.window(), bounds));
  EXPECT_GT(bounds.origin.y, 20.0f);
  EXPECT_GE(fixture.window().get_height(), client.get_height() + static_cast<int>(bounds.origin.y));
  // At the design size the tab control has the size the resize rule gives.
  const auto rule = layout::ResizeLayout(gtk::PixelsToTwips(fixture.window().get_width()),
                                         gtk::PixelsToTwips(fixture.window().get_height()));
  graphene_rect_t tabs;
  ASSERT_TRUE(BoundsIn(fixture.controls().SSTab1().notebook(), fixture.window(), tabs));
  EXPECT_NEAR(tabs.size.width, rule[11].value / 15, 1);
  EXPECT_NEAR(tabs.size.height, rule[10].value / 15, 1);
}

TEST(DesignSize, ResizingItselfTheWindowKeepsTheRulesSizes) {
  WindowFixture fixture;
  ASSERT_TRUE(OnTheSessionsDisplay(fixture.window()));
  ASSERT_TRUE(Laid(fixture));
  gtk::Form1Window& window = fixture.window();
  // A default size counts the frame GTK draws where no compositor runs;
  // the window's size (the form's) does not.
  int defaultWidth = 0, defaultHeight = 0;
  window.get_default_size(defaultWidth, defaultHeight);
  const int frameWidth = defaultWidth - window.get_width(), frameHeight = defaultHeight - window.get_height();
  const std::pair<int, int> sizes[] = {{700, 500}, {1100, 800}, {400, 300}};
  for (const auto& [width, height] : sizes) {
    SCOPED_TRACE(::testing::Message() << width << " x " << height);
    // The program asks for the size itself: no input, no window manager's
    // command, so this works on every desktop.
    window.set_default_size(width + frameWidth, height + frameHeight);
    ASSERT_TRUE(WaitFor([&] { return window.get_width() == width && window.get_height() == height; }, 10s))
        << "the window is " << window.get_width() << " x " << window.get_height();
    ASSERT_TRUE(WaitForFrames(window));
    const auto rule = layout::ResizeLayout(width * 15.0f, height * 15.0f);
    const auto tabRect = window.client().child_rect(fixture.controls().SSTab1().notebook());
    EXPECT_EQ(tabRect[2], rule[11].value);
    EXPECT_EQ(tabRect[3], rule[10].value);
    for (int i = 0; i < 5; ++i) {
      const auto rect = fixture.controls().SSTab1().page(i).child_rect(fixture.controls().browser(i).widget());
      EXPECT_EQ(rect[2], rule[2 * i + 1].value);
      EXPECT_EQ(rect[3], rule[2 * i].value);
    }
    EXPECT_EQ(fixture.controls().browser(0).widget().get_height(), gtk::TwipsToPixels(rule[0].value));
  }
}

TEST(DesignSize, TabsHaveTheTabHeightAndTheirCaptionsFit) {
  WindowFixture fixture;
  ASSERT_TRUE(OnTheSessionsDisplay(fixture.window()));
  ASSERT_TRUE(Laid(fixture));
  const int want = Pixels(main_window::SSTab1Description().tabHeightTwips);
  for (int page = 0; page < 3; ++page) {
    SCOPED_TRACE(::testing::Message() << "tab " << page);
    Gtk::Notebook& notebook = fixture.controls().SSTab1().notebook();
    Gtk::Widget* label = notebook.get_tab_label(*notebook.get_nth_page(page));
    ASSERT_NE(label, nullptr);
    Gtk::Widget* tab = label->get_parent();
    ASSERT_NE(tab, nullptr);
    // The tab's whole box, its border included.
    graphene_rect_t bounds;
    ASSERT_TRUE(BoundsIn(*tab, fixture.window(), bounds));
    EXPECT_NEAR(bounds.size.height, want, 1);
    // The caption is not cut: its label has at least the height its font
    // needs.
    int minimum = 0, natural = 0, baseline = 0;
    label->measure(Gtk::Orientation::VERTICAL, label->get_width(), minimum, natural, baseline, baseline);
    EXPECT_GE(label->get_height(), minimum);
  }
}

TEST(DesignSize, TabPagesShowTheWindowsFace) {
  WindowFixture fixture;
  ASSERT_TRUE(OnTheSessionsDisplay(fixture.window()));
  ASSERT_TRUE(Laid(fixture));
  gtk::Form1Window& window = fixture.window();
  const std::optional<Drawing> drawing = DrawWindow(window);
  ASSERT_TRUE(drawing.has_value());
  graphene_rect_t client, tabs;
  ASSERT_TRUE(BoundsIn(window.client(), window, client));
  ASSERT_TRUE(BoundsIn(fixture.controls().SSTab1().notebook(), window, tabs));
  // The window's face: the toolbar row right of the Go button, where no
  // control lies.
  const DrawnPixel face = drawing->at(static_cast<int>(client.origin.x) + 700, static_cast<int>(client.origin.y) + 10);
  // A page, left of its browser (which leaves 120 twips, 8 pixels, free)
  // and well below the tab strip.
  const DrawnPixel page = drawing->at(static_cast<int>(tabs.origin.x) + 4, static_cast<int>(tabs.origin.y) + 200);
  EXPECT_EQ(std::tie(page.red, page.green, page.blue), std::tie(face.red, face.green, face.blue))
      << "page " << page.red << "," << page.green << "," << page.blue << " face " << face.red << ","
      << face.green << "," << face.blue;
  EXPECT_FALSE(page.red == 255 && page.green == 255 && page.blue == 255) << "the page is white";
}

}  // namespace
}  // namespace lumarest::testing
