// The resize rule: the margin branch, the pass-through branch at and below
// 1500 twips, unrounded single-precision values, and the band where a margin
// would make a size negative.
#include <gtest/gtest.h>

#include "lumarest/layout/resize_rule.h"

namespace lumarest::layout {
namespace {

struct Case {
  float width, height;
  float browserWidth, browserHeight, tabWidth, tabHeight;
};

constexpr Case kCases[] = {
    {12000, 9000, 11350, 6850, 11550, 7450},
    {15360, 11520, 14710, 9370, 14910, 9970},
    {4000, 1500, 4000, 1500, 4000, 1500},       // exactly 1500: passed through
    {2400, 420, 2400, 420, 2400, 420},          // below 1500: passed through
    {650, 2150, 0, 0, 200, 600},                // margins reach zero exactly
    {651, 2151, 1, 1, 201, 601},                // one twip above: kept, not clamped
    {12000, 9000.5f, 11350, 6850.5f, 11550, 7450.5f},  // no rounding
    {12000, 1500.5f, 11350, 0, 11550, 0},       // just above: heights clamp at zero
    {12000, 1549, 11350, 0, 11550, 0},
    {12000, 1600, 11350, 0, 11550, 50},         // browsers clamp, the tab control not
    {12000, 2149, 11350, 0, 11550, 599},
    {600, 9000, 0, 6850, 150, 7450},            // narrow: browser width clamps
    {300, 9000, 0, 6850, 0, 7450},              // narrower: both widths clamp
    {20000, 0, 20000, 0, 20000, 0},             // a zero height passes through
    {-15, -15, 0, 0, 0, 0},                     // nothing negative ever leaves the rule
};

TEST(ResizeRule, GivesTheFiveBrowsersAndTheTabControlTheirSizes) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(::testing::Message() << "form " << c.width << " x " << c.height);
    const ResizeAssignments out = ResizeLayout(c.width, c.height);
    for (int i = 0; i < platform::kBrowserCount; ++i) {
      EXPECT_EQ(out[2 * i].value, c.browserHeight);
      EXPECT_EQ(out[2 * i + 1].value, c.browserWidth);
    }
    EXPECT_EQ(out[10].value, c.tabHeight);
    EXPECT_EQ(out[11].value, c.tabWidth);
  }
}

TEST(ResizeRule, AssignsInTheFixedOrder) {
  const ResizeAssignments out = ResizeLayout(12000, 9000);
  for (std::int16_t i = 0; i < platform::kBrowserCount; ++i) {
    EXPECT_EQ(out[2 * i], (SizeAssignment{SizedControl::WebBrowser1, i, SizeProperty::Height, 6850}));
    EXPECT_EQ(out[2 * i + 1], (SizeAssignment{SizedControl::WebBrowser1, i, SizeProperty::Width, 11350}));
  }
  EXPECT_EQ(out[10], (SizeAssignment{SizedControl::SSTab1, 0, SizeProperty::Height, 7450}));
  EXPECT_EQ(out[11], (SizeAssignment{SizedControl::SSTab1, 0, SizeProperty::Width, 11550}));
}

TEST(ResizeRule, KeepsSinglePrecisionWithoutRoundingToWholeTwips) {
  // 9000.5f - 2150 is exact in single precision; a rule that rounded, or
  // computed in integers, would give 6850 or 6851.
  EXPECT_EQ(ResizeLayout(12000.25f, 9000.5f)[0].value, 6850.5f);
  EXPECT_EQ(ResizeLayout(12000.25f, 9000.5f)[1].value, 11350.25f);
}

}  // namespace
}  // namespace lumarest::layout
