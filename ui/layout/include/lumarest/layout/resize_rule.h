// The window's one run-time layout: the sizes of SSTab1 and the five browsers
// as a pure function of the form's outer size.
//
// Only the height chooses the branch. Above 1500 twips fixed margins are
// subtracted; at or below it the form's own size is handed through. Values
// stay single-precision twips and are never rounded here; rounding to pixels
// belongs to the platform. A margin that would make a size negative (heights
// between 1500 and 2150, widths below 650) yields zero instead, since no
// control can take a negative size.
#pragma once

#include <array>
#include <cstdint>

#include "lumarest/platform/ports.h"

namespace lumarest::layout {

enum class SizedControl : std::uint8_t { WebBrowser1, SSTab1 };
enum class SizeProperty : std::uint8_t { Width, Height };

struct SizeAssignment {
  SizedControl control;
  std::int16_t index;  // element of WebBrowser1; 0 for SSTab1
  SizeProperty property;
  float value;         // twips

  friend bool operator==(const SizeAssignment&, const SizeAssignment&) = default;
};

inline constexpr int kAssignmentCount = 2 * platform::kBrowserCount + 2;

using ResizeAssignments = std::array<SizeAssignment, kAssignmentCount>;

namespace resize_margins {
inline constexpr float kHeightThreshold = 1500.0f;
inline constexpr float kBrowserHeight = 2150.0f;
inline constexpr float kBrowserWidth = 650.0f;
inline constexpr float kTabHeight = 1550.0f;
inline constexpr float kTabWidth = 450.0f;
}  // namespace resize_margins

// The twelve assignments in the order they are applied: for each browser
// 0..4 its Height then its Width, then SSTab1's Height then its Width.
ResizeAssignments ResizeLayout(float formWidth, float formHeight);

}  // namespace lumarest::layout
