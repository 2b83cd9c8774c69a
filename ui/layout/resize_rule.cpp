// The resize rule; see resize_rule.h for what it promises.
#include "lumarest/layout/resize_rule.h"

namespace lumarest::layout {
namespace {

// A subtraction that may not go below zero. NaN (an unusable size from the
// toolkit) also yields zero, so no caller ever sees a negative or NaN size.
float LessMargin(float size, float margin) {
  const float result = size - margin;
  return result > 0.0f ? result : 0.0f;
}

// The pass-through branch hands the form's size on unchanged, except that
// it too never lets a negative or NaN size through.
float NonNegative(float size) { return size > 0.0f ? size : 0.0f; }

}  // namespace

ResizeAssignments ResizeLayout(float formWidth, float formHeight) {
  using namespace resize_margins;
  const bool withMargins = formHeight > kHeightThreshold;
  const float browserHeight =
      withMargins ? LessMargin(formHeight, kBrowserHeight) : NonNegative(formHeight);
  const float browserWidth =
      withMargins ? LessMargin(formWidth, kBrowserWidth) : NonNegative(formWidth);
  const float tabHeight =
      withMargins ? LessMargin(formHeight, kTabHeight) : NonNegative(formHeight);
  const float tabWidth = withMargins ? LessMargin(formWidth, kTabWidth) : NonNegative(formWidth);

  ResizeAssignments out{};
  std::size_t n = 0;
  for (std::int16_t i = 0; i < platform::kBrowserCount; ++i) {
    out[n++] = {SizedControl::WebBrowser1, i, SizeProperty::Height, browserHeight};
    out[n++] = {SizedControl::WebBrowser1, i, SizeProperty::Width, browserWidth};
  }
  out[n++] = {SizedControl::SSTab1, 0, SizeProperty::Height, tabHeight};
  out[n++] = {SizedControl::SSTab1, 0, SizeProperty::Width, tabWidth};
  return out;
}

}  // namespace lumarest::layout
