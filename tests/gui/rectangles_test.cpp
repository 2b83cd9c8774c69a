// Every control of the window's description drawn in its own rectangle: on
// every page of the tab control, each control's allocation is the rectangle
// the table gives it (the tab control and the browsers: the one the resize
// rule gave them), to the pixel, whatever minimum size the theme would give
// the widget, and a caption longer than its label is cut at the label's
// edge instead of running into its neighbour.
//
// CTest runs these once at scale 1 under X and on Wayland, and once more on
// a screen of scale 2 (GDK_SCALE=2, as RectanglesAtScale2): rectangles are
// logical pixels, so they must come out the same at both scales.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "gui_support.h"
#include "sessions.h"
#include "lumarest/main_window/description.h"

namespace lumarest::testing {
namespace {

using main_window::ControlDescription;
using main_window::ControlKind;

#ifndef LUMAREST_RECTANGLES_SUITE
// At scale 1 on Wayland too; the program of scale 2 runs under X only.
LUMAREST_FILE_ALSO_ON(kWayland);
#define LUMAREST_RECTANGLES_SUITE Rectangles
#endif

// The scale the test's screen is to have: GDK_SCALE's, 1 without it.
int ExpectedScale() {
  const char* scale = std::getenv("GDK_SCALE");
  return scale != nullptr && *scale != '\0' ? std::atoi(scale) : 1;
}

// The window at its design size on a screen of the expected scale, drawn.
::testing::AssertionResult Laid(WindowFixture& fixture) {
  gtk::Form1Window& window = fixture.window();
  if (!WaitFor([&] { return window.client().get_width() > 0; }, 10s) || !WaitForFrames(window)) {
    return ::testing::AssertionFailure() << "the window was never laid out";
  }
  if (window.get_scale_factor() != ExpectedScale()) {
    return ::testing::AssertionFailure() << "scale " << window.get_scale_factor();
  }
  const auto& design = main_window::Form1Description();
  if (window.client().get_width() != gtk::TwipsToPixels(static_cast<float>(design.clientWidth))) {
    return ::testing::AssertionFailure() << "the client area is " << window.client().get_width() << " wide";
  }
  return ::testing::AssertionSuccess();
}

// The layout that places a control, and the widget its rectangle is
// counted from (the client area, the whole tab control or the frame).
struct Parent {
  gtk::PlacedLayout* layout;
  Gtk::Widget* origin;
};

Parent ParentOf(WindowFixture& fixture, const ControlDescription& control) {
  gtk::ControlSet& c = fixture.controls();
  if (control.parent == main_window::Form1Description().name) return {&fixture.window().client(), &fixture.window().client()};
  if (control.parent == "SSTab1") return {&c.SSTab1().page(control.page), &c.SSTab1().notebook()};
  auto& frame = dynamic_cast<Gtk::Frame&>(c.widget(control.parent));
  return {dynamic_cast<gtk::PlacedLayout*>(frame.get_child()), &frame};
}

Gtk::Widget& WidgetOf(WindowFixture& fixture, const ControlDescription& control) {
  if (control.kind == ControlKind::WebBrowser) return fixture.controls().browser(control.index).widget();
  return fixture.controls().widget(control.name, control.index);
}

std::string NameOf(const ControlDescription& control) {
  std::string name(control.name);
  if (control.index != main_window::kNoIndex) name += "(" + std::to_string(control.index) + ")";
  return name;
}

// The controls of the table that page shows: those of the window itself
// with page 0, the page's own with every page.
std::vector<const ControlDescription*> ShownOn(int page) {
  std::vector<const ControlDescription*> shown;
  for (const ControlDescription& control : main_window::Form1Controls()) {
    if (control.kind == ControlKind::CommonDialog || !control.visible) continue;
    const bool onForm = control.page == main_window::kNoPage;
    if ((onForm && page == 0) || control.page == page) shown.push_back(&control);
  }
  return shown;
}

void ShowPage(WindowFixture& fixture, int page) {
  gtk::TabControlWidget& tabs = fixture.controls().SSTab1();
  tabs.SetTabVisible(static_cast<std::int16_t>(page), true);
  fixture.SelectPage(page);
  ASSERT_TRUE(WaitFor([&] { return tabs.page(page).get_mapped(); }, 10s));
  ASSERT_TRUE(WaitForFrames(fixture.window()));
}

TEST(LUMAREST_RECTANGLES_SUITE, EveryControlOfEveryPageIsAllocatedItsRectangle) {
  WindowFixture fixture;
  ASSERT_TRUE(Laid(fixture));
  int checked = 0;
  for (int page = 0; page < main_window::kTabPageCount - 1; ++page) {
    SCOPED_TRACE("page " + std::to_string(page));
    ShowPage(fixture, page);
    for (const ControlDescription* control : ShownOn(page)) {
      SCOPED_TRACE(NameOf(*control));
      const Parent parent = ParentOf(fixture, *control);
      ASSERT_NE(parent.layout, nullptr);
      Gtk::Widget& widget = WidgetOf(fixture, *control);
      // The rectangle the layout holds; only the tab control and the
      // browsers are sized at run time, the rest keep the table's.
      std::array<float, 4> rect{};
      if (control->kind == ControlKind::StatusBar) {
        const float height = static_cast<float>(control->rect->height);
        rect = {0, gtk::PixelsToTwips(parent.layout->get_height()) - height,
                gtk::PixelsToTwips(parent.layout->get_width()), height};
      } else {
        rect = parent.layout->child_rect(widget);
        if (control->kind != ControlKind::TabControl && control->kind != ControlKind::WebBrowser) {
          const main_window::TwipRect& r = *control->rect;
          EXPECT_EQ(rect, (std::array<float, 4>{float(r.left), float(r.top), float(r.width), float(r.height)}));
        }
      }
      graphene_rect_t bounds;
      ASSERT_TRUE(gtk_widget_compute_bounds(widget.gobj(), parent.origin->gobj(), &bounds));
      // Within rounding: a pixel either way.
      EXPECT_NEAR(bounds.origin.x, rect[0] / 15.0f, 1.0f) << "left";
      EXPECT_NEAR(bounds.origin.y, rect[1] / 15.0f, 1.0f) << "top";
      EXPECT_NEAR(bounds.size.width, rect[2] / 15.0f, 1.0f) << "width";
      EXPECT_NEAR(bounds.size.height, rect[3] / 15.0f, 1.0f) << "height";
      ++checked;
    }
  }
  // Every control with a rectangle but the hidden Text18 and the dialog.
  EXPECT_EQ(checked, static_cast<int>(main_window::Form1Controls().size()) - 2);
}

bool SameColour(const DrawnPixel& a, const DrawnPixel& b) {
  return a.red == b.red && a.green == b.green && a.blue == b.blue;
}

TEST(LUMAREST_RECTANGLES_SUITE, ACaptionLongerThanItsLabelIsCutAtTheLabelsEdge) {
  WindowFixture fixture;
  ASSERT_TRUE(Laid(fixture));
  ShowPage(fixture, 6);
  gtk::ControlSet& c = fixture.controls();
  // Each label's caption is longer than its rectangle; the next label on
  // its row begins a few pixels to its right.
  const std::pair<const char*, const char*> rows[] = {
      {"Label12", "Label13"}, {"Label13", "Label14"}, {"Label14", "Label15"}};
  const std::optional<Drawing> drawing = DrawWindow(fixture.window());
  ASSERT_TRUE(drawing.has_value());
  for (const auto& [name, next] : rows) {
    SCOPED_TRACE(name);
    Gtk::Widget& label = c.widget(name);
    int minimum = 0, natural = 0, baseline = 0;
    label.measure(Gtk::Orientation::HORIZONTAL, -1, minimum, natural, baseline, baseline);
    ASSERT_GT(natural, label.get_width()) << "the caption fits: nothing to cut";
    graphene_rect_t own, neighbour;
    ASSERT_TRUE(gtk_widget_compute_bounds(label.gobj(), GTK_WIDGET(fixture.window().gobj()), &own));
    ASSERT_TRUE(gtk_widget_compute_bounds(c.widget(next).gobj(), GTK_WIDGET(fixture.window().gobj()), &neighbour));
    // The gap between the two labels shows the frame's face only.
    const int from = static_cast<int>(std::ceil(own.origin.x + own.size.width)) + 1;
    const int to = static_cast<int>(std::floor(neighbour.origin.x)) - 1;
    ASSERT_LT(from, to);
    ASSERT_TRUE(from >= drawing->left() && to < drawing->right() && own.origin.y >= drawing->top() + 3 &&
                own.origin.y + own.size.height <= drawing->bottom())
        << "the drawing of " << drawing->left() << ".." << drawing->right() << " x " << drawing->top() << ".."
        << drawing->bottom() << " leaves out " << from << ".." << to << " x " << own.origin.y;
    // The row's last pixel is also the top edge of the price boxes below.
    const int top = static_cast<int>(own.origin.y), bottom = static_cast<int>(own.origin.y + own.size.height) - 1;
    // Just above the row, where nothing is drawn but the face.
    const DrawnPixel face = drawing->at(from, top - 3);
    int inked = 0;
    for (int y = top; y < bottom; ++y) {
      for (int x = from; x <= to; ++x) inked += SameColour(drawing->at(x, y), face) ? 0 : 1;
    }
    EXPECT_EQ(inked, 0) << "pixels drawn between " << name << " and " << next;
  }
}

}  // namespace
}  // namespace lumarest::testing
