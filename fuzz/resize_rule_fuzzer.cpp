// Fuzzes the resize rule with arbitrary pairs of single-precision sizes,
// NaN and infinities included: it must never hand a negative or NaN size
// on, the five browsers always get the same pair, and above the height
// threshold the margins are the rule's.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "lumarest/layout/resize_rule.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2 * sizeof(float)) return 0;
  float width, height;
  std::memcpy(&width, data, sizeof width);
  std::memcpy(&height, data + sizeof width, sizeof height);
  using namespace lumarest::layout;
  const ResizeAssignments out = ResizeLayout(width, height);
  for (const SizeAssignment& a : out) Require(a.value >= 0.0f);  // false for NaN too
  for (int i = 1; i < lumarest::platform::kBrowserCount; ++i) {
    Require(out[2 * i].value == out[0].value);
    Require(out[2 * i + 1].value == out[1].value);
  }
  if (height > 2150.0f && width > 650.0f && std::isfinite(height) && std::isfinite(width)) {
    Require(out[0].value == height - 2150.0f);
    Require(out[1].value == width - 650.0f);
    Require(out[10].value == height - 1550.0f);
    Require(out[11].value == width - 450.0f);
  }
  return 0;
}
