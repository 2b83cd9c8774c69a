// The window's own settings and the controls outside the collection pages.
// The controls of the collection pages (pages 5 to 7) are described in
// collection_pages.cpp; Form1Controls() joins the two tables.
#include <vector>

#include "description_tables.h"
#include "lumarest/app_identity.h"
#include "lumarest/main_window/description.h"
#include "lumarest/platform/translatable.h"

namespace lumarest::main_window {
namespace {

constexpr FormDescription kForm1{
    .name = "Form1",
    .caption = "Lumarest",
    .clientWidth = 13425,
    .clientHeight = 9585,
    .iconName = kAppId,  // the name the desktop file and the installed icons use
    .sizable = true,
};

constexpr TabControlDescription kSSTab1{
    .tabHeightHmm = 520,
    .tabHeightTwips = 295,
    .captions = {"New Movies", "Older Movies", "TV SHOWS", "", "", "", "", "", ""},
};

constexpr HeadingFont kHeadingFont{
    .family = "MS Sans Serif",
    .fallbackFamily = "Sans",
    .points = 24,
    .bold = false,
    .italic = false,
    .underline = false,
    .strikethrough = false,
    .colour = {0, 0, 192},
};

constexpr ControlDescription Browser(int index) {
  return {.kind = ControlKind::WebBrowser,
          .name = "WebBrowser1",
          .index = index,
          .parent = "SSTab1",
          .page = index,
          .rect = TwipRect{120, 480, 12735, 8175},
          .tabOrder = 57 + index};
}

constexpr ControlDescription kMainControls[] = {
    {.kind = ControlKind::GraphicalButton, .name = "Command1",
     .rect = TwipRect{0, 0, 615, 375}, .tabOrder = 1, .toolTip = "Back", .picture = "back.svg"},
    {.kind = ControlKind::GraphicalButton, .name = "Command16",
     .rect = TwipRect{600, 0, 615, 375}, .tabOrder = 2, .toolTip = "Forward", .picture = "forward.svg"},
    {.kind = ControlKind::GraphicalButton, .name = "Command17",
     .rect = TwipRect{1200, 0, 615, 375}, .tabOrder = 3, .toolTip = "Stop", .picture = "stop.svg"},
    {.kind = ControlKind::GraphicalButton, .name = "Command18",
     .rect = TwipRect{1800, 0, 615, 375}, .tabOrder = 4, .toolTip = "Refresh", .picture = "refresh.svg"},
    {.kind = ControlKind::GraphicalButton, .name = "Command19",
     .rect = TwipRect{2400, 0, 615, 375}, .tabOrder = 5, .toolTip = "Print", .picture = "print.svg"},
    {.kind = ControlKind::DropDownCombo, .name = "Combo1",
     .rect = TwipRect{3000, 50, 5175, 315}, .tabOrder = 6, .accessibleName = LUMAREST_N_("Address")},
    {.kind = ControlKind::GraphicalButton, .name = "Command22",
     .rect = TwipRect{8160, 50, 500, 315}, .tabOrder = 7, .toolTip = "Go to Web Address",
     .picture = "go.svg", .background = Rgb{192, 192, 255}},
    {.kind = ControlKind::Label, .name = "Label10", .index = 0,
     .rect = TwipRect{8040, 1080, 3255, 495}, .tabOrder = 8, .text = "My Wish List",
     .headingFont = true},
    {.kind = ControlKind::Label, .name = "Label7", .index = 0,
     .rect = TwipRect{1320, 1080, 3495, 495}, .tabOrder = 9, .text = "Cards to Trade",
     .headingFont = true},
    {.kind = ControlKind::TabControl, .name = "SSTab1",
     .rect = TwipRect{120, 480, 12975, 8775}, .tabOrder = 10, .accessibleName = LUMAREST_N_("Site pages")},
    {.kind = ControlKind::StatusBar, .name = "StatusBar1",
     .rect = TwipRect{0, 9210, 13425, 375}, .tabOrder = 0, .accessibleName = LUMAREST_N_("Status")},
    Browser(0),
    Browser(1),
    Browser(2),
    Browser(3),
    Browser(4),
};

std::vector<ControlDescription> JoinTables() {
  std::vector<ControlDescription> all(std::begin(kMainControls), std::end(kMainControls));
  const auto pages = CollectionPageControls();
  all.insert(all.end(), pages.begin(), pages.end());
  return all;
}

}  // namespace

const FormDescription& Form1Description() { return kForm1; }
const TabControlDescription& SSTab1Description() { return kSSTab1; }
const HeadingFont& HeadingFontDescription() { return kHeadingFont; }

std::span<const ControlDescription> Form1Controls() {
  static const std::vector<ControlDescription> all = JoinTables();
  return all;
}

const ControlDescription* FindControl(std::string_view name, int index) {
  for (const ControlDescription& control : Form1Controls()) {
    if (control.name == name && control.index == index) return &control;
  }
  return nullptr;
}

}  // namespace lumarest::main_window
