// Reading the window's light or dark style from what it draws: the
// luminance and contrast of drawn pixels, a region's background and its
// strongest stroke, and the status bar check both colour-scheme tests use.
#pragma once

#include <optional>

#include <gtest/gtest.h>

#include "gui_support.h"

namespace lumarest::testing {

// Relative luminance of an sRGB colour (0 black to 1 white), and the
// contrast ratio of two colours (1 to 21), as WCAG defines them.
double Luminance(const DrawnPixel& p);
double Contrast(const DrawnPixel& a, const DrawnPixel& b);

// A region of a drawing: its most common colour (what lies behind) and the
// pixel that stands out from it the most (the strongest stroke of text or
// picture).
struct Region {
  DrawnPixel background, strongest;
  double contrast() const { return Contrast(background, strongest); }
};
std::optional<Region> Analyse(const Drawing& drawing, const graphene_rect_t& bounds);

// Where a widget lies in the window's drawing.
std::optional<graphene_rect_t> BoundsOf(Gtk::Widget& widget, Gtk::Window& window);

// Names a drawn colour in a failure message.
::testing::AssertionResult Shows(const DrawnPixel& p, const char* what);

// gtk-application-prefer-dark-theme as GTK's settings hold it now.
bool PreferDark();

enum class Style { Light, Dark };
void PrintTo(Style style, std::ostream* os);

// Checks the window's style on screen: the status bar's background and its
// text, which is set to a known one first.
void ExpectDrawn(WindowFixture& fixture, Style style);

}  // namespace lumarest::testing
