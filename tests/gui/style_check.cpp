// The style checks; see style_check.h.
#include "style_check.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

namespace lumarest::testing {

double Luminance(const DrawnPixel& p) {
  const auto linear = [](int channel) {
    const double c = channel / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * linear(p.red) + 0.7152 * linear(p.green) + 0.0722 * linear(p.blue);
}

double Contrast(const DrawnPixel& a, const DrawnPixel& b) {
  const double la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

std::optional<graphene_rect_t> BoundsOf(Gtk::Widget& widget, Gtk::Window& window) {
  graphene_rect_t bounds;
  if (!gtk_widget_compute_bounds(widget.gobj(), GTK_WIDGET(window.gobj()), &bounds)) return std::nullopt;
  return bounds;
}

std::optional<Region> Analyse(const Drawing& drawing, const graphene_rect_t& bounds) {
  const int left = std::max(drawing.left(), static_cast<int>(std::ceil(bounds.origin.x)));
  const int top = std::max(drawing.top(), static_cast<int>(std::ceil(bounds.origin.y)));
  const int right = std::min(drawing.right(), static_cast<int>(std::floor(bounds.origin.x + bounds.size.width)));
  const int bottom = std::min(drawing.bottom(), static_cast<int>(std::floor(bounds.origin.y + bounds.size.height)));
  if (right <= left || bottom <= top) return std::nullopt;
  std::map<std::tuple<int, int, int>, int> counts;
  for (int y = top; y < bottom; ++y) {
    for (int x = left; x < right; ++x) {
      const DrawnPixel p = drawing.at(x, y);
      ++counts[{p.red, p.green, p.blue}];
    }
  }
  const auto most = std::max_element(counts.begin(), counts.end(),
                                     [](const auto& a, const auto& b) { return a.second < b.second; });
  Region region;
  region.background = {std::get<0>(most->first), std::get<1>(most->first), std::get<2>(most->first)};
  region.strongest = region.background;
  for (const auto& [colour, count] : counts) {
    const DrawnPixel p{std::get<0>(colour), std::get<1>(colour), std::get<2>(colour)};
    if (Contrast(p, region.background) > region.contrast()) region.strongest = p;
  }
  return region;
}

::testing::AssertionResult Shows(const DrawnPixel& p, const char* what) {
  return ::testing::AssertionSuccess() << what << " rgb(" << p.red << "," << p.green << "," << p.blue << ")";
}

bool PreferDark() {
  gboolean dark = FALSE;
  g_object_get(gtk_settings_get_default(), "gtk-application-prefer-dark-theme", &dark, nullptr);
  return dark;
}

void PrintTo(Style style, std::ostream* os) { *os << (style == Style::Dark ? "dark" : "light"); }

void ExpectDrawn(WindowFixture& fixture, Style style) {
  fixture.controls().StatusBar1().SetPanelText(1, "Status text that the check reads");
  const std::optional<Drawing> drawing = DrawWindow(fixture.window());
  ASSERT_TRUE(drawing.has_value()) << "the window drew nothing";
  const auto bounds = BoundsOf(fixture.controls().StatusBar1().widget(), fixture.window());
  ASSERT_TRUE(bounds.has_value());
  const std::optional<Region> bar = Analyse(*drawing, *bounds);
  ASSERT_TRUE(bar.has_value());
  const double background = Luminance(bar->background), text = Luminance(bar->strongest);
  if (style == Style::Dark) {
    EXPECT_LT(background, 0.1) << Shows(bar->background, "status bar background");
    EXPECT_GT(text, background + 0.4) << Shows(bar->strongest, "status text");
  } else {
    EXPECT_GT(background, 0.6) << Shows(bar->background, "status bar background");
    EXPECT_LT(text, background - 0.4) << Shows(bar->strongest, "status text");
  }
}

}  // namespace lumarest::testing
