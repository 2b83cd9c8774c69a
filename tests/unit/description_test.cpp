// The window's description table: the form's and the tab control's own
// settings, and every control of the window with its parent, page,
// rectangle, tab order, texts and settings, checked against the design
// written out here row by row.
#include <array>
#include <cmath>
#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "lumarest/app_identity.h"
#include "lumarest/main_window/description.h"

namespace lumarest::main_window {

// Readable failure messages for the table's value types.
void PrintTo(const TwipRect& r, std::ostream* os) {
  *os << "{" << r.left << ", " << r.top << ", " << r.width << ", " << r.height << "}";
}
void PrintTo(const Rgb& c, std::ostream* os) {
  *os << "(" << int{c.red} << ", " << int{c.green} << ", " << int{c.blue} << ")";
}
void PrintTo(ControlKind kind, std::ostream* os) { *os << "ControlKind(" << static_cast<int>(kind) << ")"; }

namespace {

using Kind = ControlKind;

std::string Named(std::string_view name, int index) {
  std::string out(name);
  if (index != kNoIndex) out += "(" + std::to_string(index) + ")";
  return out;
}

std::string Named(const ControlDescription& control) { return Named(control.name, control.index); }

// Where a control stands in the table, or -1.
int RowOf(std::string_view name, int index = kNoIndex) {
  const auto controls = Form1Controls();
  for (std::size_t i = 0; i < controls.size(); ++i) {
    if (controls[i].name == name && controls[i].index == index) return static_cast<int>(i);
  }
  return -1;
}

// Twips from hundredths of a millimetre: 2540 of them make 1440 twips.
int HmmToTwips(int hmm) { return static_cast<int>(std::lround(hmm * 1440.0 / 2540.0)); }

TEST(Form1Description, WindowSettings) {
  const FormDescription& form = Form1Description();
  EXPECT_EQ(form.name, "Form1");
  EXPECT_EQ(form.caption, "Lumarest");
  EXPECT_EQ(form.clientWidth, 13425);
  EXPECT_EQ(form.clientHeight, 9585);
  EXPECT_TRUE(form.sizable);
  EXPECT_EQ(form.iconName, kAppId);
}

TEST(Form1Description, TabControlSettings) {
  const TabControlDescription& tabs = SSTab1Description();
  EXPECT_EQ(kTabPageCount, 9);
  EXPECT_EQ(tabs.tabHeightHmm, 520);
  EXPECT_EQ(tabs.tabHeightTwips, HmmToTwips(520));
  const std::array<std::string_view, kTabPageCount> captions{"New Movies", "Older Movies", "TV SHOWS", "", "",
                                                             "", "", "", ""};
  EXPECT_EQ(tabs.captions, captions);
}

TEST(Form1Description, FourHeadingLabelsShareTheHeadingFont) {
  const HeadingFont& font = HeadingFontDescription();
  EXPECT_EQ(font.family, "MS Sans Serif");
  EXPECT_EQ(font.points, 24);
  EXPECT_FALSE(font.bold || font.italic || font.underline || font.strikethrough);
  EXPECT_EQ(font.colour, (Rgb{0, 0, 192}));

  std::set<std::string> headings;
  for (const ControlDescription& c : Form1Controls()) {
    if (c.headingFont) headings.insert(Named(c));
  }
  EXPECT_EQ(headings, (std::set<std::string>{"Label7(0)", "Label7(1)", "Label10(0)", "Label10(1)"}));
}

TEST(Form1Description, NamesAndIndicesAreUnique) {
  std::set<std::pair<std::string_view, int>> seen;
  for (const ControlDescription& c : Form1Controls()) {
    EXPECT_TRUE(seen.insert({c.name, c.index}).second) << Named(c) << " appears twice";
  }
}

TEST(Form1Description, TabOrdersAreDistinct) {
  std::map<int, std::string> owner;
  for (const ControlDescription& c : Form1Controls()) {
    if (c.tabOrder == kNoTabStop) continue;
    const auto [it, inserted] = owner.emplace(c.tabOrder, Named(c));
    EXPECT_TRUE(inserted) << Named(c) << " and " << it->second << " share tab order " << c.tabOrder;
  }
}

// A parent is the form, or a tab control or frame that comes earlier in the
// table, so the builder always finds a control's parent already built. A
// control on the form is on no page; a control inside a frame is shown on
// the frame's page.
TEST(Form1Description, EveryParentIsAnEarlierContainer) {
  const auto controls = Form1Controls();
  for (std::size_t i = 0; i < controls.size(); ++i) {
    const ControlDescription& c = controls[i];
    SCOPED_TRACE(Named(c));
    if (c.parent == "Form1") {
      EXPECT_EQ(c.page, kNoPage);
      continue;
    }
    const int parentRow = RowOf(c.parent);
    ASSERT_NE(parentRow, -1) << "no parent " << c.parent;
    EXPECT_LT(parentRow, static_cast<int>(i));
    const ControlDescription& parent = controls[static_cast<std::size_t>(parentRow)];
    if (parent.kind == Kind::TabControl) {
      EXPECT_GE(c.page, 0);
      EXPECT_LT(c.page, kTabPageCount);
    } else {
      EXPECT_EQ(parent.kind, Kind::Frame);
      EXPECT_EQ(c.page, parent.page);
    }
  }
}

// Screen readers name a box by a label with text on the same page, built
// before it; every control a user can reach has a name from somewhere.
TEST(Form1Description, EveryBoxHasANameForScreenReaders) {
  const auto controls = Form1Controls();
  for (std::size_t i = 0; i < controls.size(); ++i) {
    const ControlDescription& c = controls[i];
    SCOPED_TRACE(Named(c));
    if (c.labelledBy) {
      const ControlDescription* label = FindControl(c.labelledBy->name, c.labelledBy->index);
      ASSERT_NE(label, nullptr);
      EXPECT_EQ(label->kind, Kind::Label);
      EXPECT_FALSE(label->text.empty());
      EXPECT_EQ(label->page, c.page);
      EXPECT_LT(label, &c) << "the label comes later";
      EXPECT_TRUE(c.accessibleName.empty()) << "named twice";
    }
    const bool ownText = !c.text.empty() || !c.toolTip.empty();
    switch (c.kind) {
      case Kind::TextBox:
      case Kind::ListBox:
      case Kind::DropDownList:
      case Kind::DropDownCombo:
      case Kind::ListView:
      case Kind::PictureBox:
      case Kind::TabControl:
      case Kind::StatusBar:
        // Text18 is never shown to anyone.
        if (c.visible) {
          EXPECT_TRUE(c.labelledBy || !c.accessibleName.empty()) << "no name";
        }
        break;
      case Kind::GraphicalButton:
      case Kind::CommandButton:
        EXPECT_TRUE(ownText) << "no caption or tool tip";
        break;
      default:
        break;
    }
  }
}

// Later rows are drawn above earlier ones, so a control that the design
// puts beneath another must come first.
TEST(Form1Description, ControlsBeneathOthersComeFirst) {
  struct Beneath {
    std::string_view lower;
    int lowerIndex;
    std::string_view upper;
  };
  const Beneath cases[] = {
      {"Label7", 0, "SSTab1"},
      {"Label10", 0, "SSTab1"},
      {"Label16", kNoIndex, "Frame2"},
  };
  for (const Beneath& c : cases) {
    SCOPED_TRACE(Named(c.lower, c.lowerIndex));
    ASSERT_NE(RowOf(c.lower, c.lowerIndex), -1);
    EXPECT_LT(RowOf(c.lower, c.lowerIndex), RowOf(c.upper));
  }
}

struct ExpectedControl {
  ControlKind kind;
  std::string_view name;
  int index;
  std::string_view parent;
  int page;
  std::optional<TwipRect> rect;
  int tabOrder;
  std::string_view text;
  std::string_view toolTip;
};

const ExpectedControl kMainWindow[] = {
    {Kind::GraphicalButton, "Command1", kNoIndex, "Form1", kNoPage, TwipRect{0, 0, 615, 375}, 1, "", "Back"},
    {Kind::GraphicalButton, "Command16", kNoIndex, "Form1", kNoPage, TwipRect{600, 0, 615, 375}, 2,
     "", "Forward"},
    {Kind::GraphicalButton, "Command17", kNoIndex, "Form1", kNoPage, TwipRect{1200, 0, 615, 375}, 3,
     "", "Stop"},
    {Kind::GraphicalButton, "Command18", kNoIndex, "Form1", kNoPage, TwipRect{1800, 0, 615, 375}, 4,
     "", "Refresh"},
    {Kind::GraphicalButton, "Command19", kNoIndex, "Form1", kNoPage, TwipRect{2400, 0, 615, 375}, 5,
     "", "Print"},
    {Kind::DropDownCombo, "Combo1", kNoIndex, "Form1", kNoPage, TwipRect{3000, 50, 5175, 315}, 6, "", ""},
    {Kind::GraphicalButton, "Command22", kNoIndex, "Form1", kNoPage, TwipRect{8160, 50, 500, 315}, 7, "",
     "Go to Web Address"},
    {Kind::Label, "Label10", 0, "Form1", kNoPage, TwipRect{8040, 1080, 3255, 495}, 8, "My Wish List", ""},
    {Kind::Label, "Label7", 0, "Form1", kNoPage, TwipRect{1320, 1080, 3495, 495}, 9, "Cards to Trade", ""},
    {Kind::TabControl, "SSTab1", kNoIndex, "Form1", kNoPage, TwipRect{120, 480, 12975, 8775}, 10, "", ""},
    {Kind::StatusBar, "StatusBar1", kNoIndex, "Form1", kNoPage, TwipRect{0, 9210, 13425, 375}, 0, "", ""},
    {Kind::WebBrowser, "WebBrowser1", 0, "SSTab1", 0, TwipRect{120, 480, 12735, 8175}, 57, "", ""},
    {Kind::WebBrowser, "WebBrowser1", 1, "SSTab1", 1, TwipRect{120, 480, 12735, 8175}, 58, "", ""},
    {Kind::WebBrowser, "WebBrowser1", 2, "SSTab1", 2, TwipRect{120, 480, 12735, 8175}, 59, "", ""},
    {Kind::WebBrowser, "WebBrowser1", 3, "SSTab1", 3, TwipRect{120, 480, 12735, 8175}, 60, "", ""},
    {Kind::WebBrowser, "WebBrowser1", 4, "SSTab1", 4, TwipRect{120, 480, 12735, 8175}, 61, "", ""},
};

// Pages 5 to 7. Rectangles inside a frame are relative to the frame.
const ExpectedControl kCollectionPages[] = {
    {Kind::Label, "Label7", 1, "SSTab1", 5, TwipRect{1200, 600, 3495, 495}, 76, "ITEMS to Trade", ""},
    {Kind::Label, "Label10", 1, "SSTab1", 5, TwipRect{7920, 600, 3255, 495}, 75, "My Wish List", ""},
    {Kind::ListBox, "List1", kNoIndex, "SSTab1", 5, TwipRect{240, 1200, 5535, 6495}, 74, "", ""},
    {Kind::ListBox, "List2", kNoIndex, "SSTab1", 5, TwipRect{6480, 1200, 6015, 6495}, 69, "", ""},
    {Kind::TextBox, "Text11", kNoIndex, "SSTab1", 5, TwipRect{240, 7800, 5535, 375}, 73, "", ""},
    {Kind::TextBox, "Text12", kNoIndex, "SSTab1", 5, TwipRect{6480, 7800, 6015, 375}, 72, "", ""},
    {Kind::CommandButton, "Command14", kNoIndex, "SSTab1", 5, TwipRect{600, 8280, 1095, 375}, 71, "ADD", ""},
    {Kind::CommandButton, "Command15", kNoIndex, "SSTab1", 5, TwipRect{1800, 8280, 1095, 375}, 70,
     "DELETE", ""},
    {Kind::CommandButton, "Command25", kNoIndex, "SSTab1", 5, TwipRect{3000, 8280, 1095, 375}, 64,
     "SAVE", ""},
    {Kind::CommandButton, "Command26", kNoIndex, "SSTab1", 5, TwipRect{4200, 8280, 1215, 375}, 66,
     "PRINT", ""},
    {Kind::CommandButton, "Command20", kNoIndex, "SSTab1", 5, TwipRect{6480, 8280, 1455, 375}, 68, "ADD", ""},
    {Kind::CommandButton, "Command23", kNoIndex, "SSTab1", 5, TwipRect{8160, 8280, 1335, 375}, 67,
     "DELETE", ""},
    {Kind::CommandButton, "Command28", kNoIndex, "SSTab1", 5, TwipRect{9720, 8280, 1095, 375}, 63,
     "SAVE", ""},
    {Kind::CommandButton, "Command27", kNoIndex, "SSTab1", 5, TwipRect{11040, 8280, 1335, 375}, 65,
     "PRINT", ""},
    {Kind::ListView, "ListView2", kNoIndex, "SSTab1", 6, TwipRect{120, 720, 12495, 5175}, 56, "", ""},
    {Kind::Frame, "Frame2", kNoIndex, "SSTab1", 6, TwipRect{60, 6120, 12735, 2415}, 12, "", ""},
    {Kind::Label, "Label16", kNoIndex, "SSTab1", 6, TwipRect{8760, 6240, 1215, 255}, 62, "", ""},
    {Kind::Label, "Label11", kNoIndex, "Frame2", 6, TwipRect{1080, 360, 1095, 255}, 24, "CARD NAME", ""},
    {Kind::Label, "Label12", kNoIndex, "Frame2", 6, TwipRect{3120, 360, 1215, 255}, 25,
     "eBay Starting Bid", ""},
    {Kind::Label, "Label13", kNoIndex, "Frame2", 6, TwipRect{4560, 360, 1215, 255}, 26,
     "eBay Ending Bid", ""},
    {Kind::Label, "Label14", kNoIndex, "Frame2", 6, TwipRect{6120, 360, 1215, 255}, 27, "BIZRATE PRICE", ""},
    {Kind::Label, "Label15", kNoIndex, "Frame2", 6, TwipRect{7800, 360, 975, 255}, 28, "Yugioh etc.", ""},
    {Kind::Label, "Label17", kNoIndex, "Frame2", 6, TwipRect{9600, 360, 975, 255}, 29, "BECKETT", ""},
    {Kind::Label, "Label18", kNoIndex, "Frame2", 6, TwipRect{11040, 360, 855, 255}, 30, "MY PRICE", ""},
    {Kind::TextBox, "Text7", kNoIndex, "Frame2", 6, TwipRect{360, 600, 2535, 375}, 14, "", ""},
    {Kind::TextBox, "Text8", kNoIndex, "Frame2", 6, TwipRect{3120, 600, 1215, 375}, 15, "", ""},
    {Kind::TextBox, "Text9", kNoIndex, "Frame2", 6, TwipRect{4560, 600, 1215, 375}, 16, "", ""},
    {Kind::TextBox, "Text10", kNoIndex, "Frame2", 6, TwipRect{6120, 600, 1215, 375}, 17, "", ""},
    {Kind::TextBox, "Text15", kNoIndex, "Frame2", 6, TwipRect{7680, 600, 1215, 375}, 21, "", ""},
    {Kind::TextBox, "Text16", kNoIndex, "Frame2", 6, TwipRect{9360, 600, 1215, 375}, 22, "", ""},
    {Kind::TextBox, "Text17", kNoIndex, "Frame2", 6, TwipRect{10800, 600, 1215, 375}, 23, "", ""},
    {Kind::CommandButton, "Command8", kNoIndex, "Frame2", 6, TwipRect{360, 1560, 1455, 375}, 18,
     "ADD", "Add card information."},
    {Kind::CommandButton, "Command9", kNoIndex, "Frame2", 6, TwipRect{2400, 1560, 1575, 375}, 19,
     "DELETE", "Delete Line"},
    {Kind::CommandButton, "Command10", kNoIndex, "Frame2", 6, TwipRect{4440, 1560, 1695, 375}, 20,
     "SAVE", "Save all information."},
    {Kind::CommandButton, "Command24", kNoIndex, "Frame2", 6, TwipRect{6480, 1560, 1575, 375}, 13,
     "CLEAR", ""},
    {Kind::Frame, "Frame1", kNoIndex, "SSTab1", 7, TwipRect{120, 480, 2655, 8055}, 31, "", ""},
    {Kind::ListView, "ListView3", kNoIndex, "SSTab1", 7, TwipRect{2880, 480, 9855, 3975}, 55, "", ""},
    {Kind::PictureBox, "Picture1", kNoIndex, "SSTab1", 7, TwipRect{6360, 4680, 3015, 3975}, 11, "", ""},
    {Kind::TextBox, "Text18", kNoIndex, "SSTab1", 7, TwipRect{2880, 6240, 735, 285}, 54, "Text18", ""},
    {Kind::CommonDialog, "CommonDialog1", kNoIndex, "SSTab1", 7, std::nullopt, kNoTabStop, "", ""},
    {Kind::Label, "Label1", kNoIndex, "Frame1", 7, TwipRect{1080, 120, 495, 255}, 46, "NAME", ""},
    {Kind::TextBox, "Text2", kNoIndex, "Frame1", 7, TwipRect{40, 360, 2535, 375}, 32, "", ""},
    {Kind::Label, "Label2", kNoIndex, "Frame1", 7, TwipRect{240, 1200, 615, 255}, 47, "CARD#", ""},
    {Kind::Label, "Label3", kNoIndex, "Frame1", 7, TwipRect{1560, 1200, 975, 255}, 48, "QUANTITY", ""},
    {Kind::TextBox, "Text3", kNoIndex, "Frame1", 7, TwipRect{40, 1560, 1095, 375}, 33, "", ""},
    {Kind::TextBox, "Text4", kNoIndex, "Frame1", 7, TwipRect{1440, 1560, 1095, 375}, 34, "", ""},
    {Kind::Label, "Label4", kNoIndex, "Frame1", 7, TwipRect{240, 2400, 735, 255}, 49, "EDITION", ""},
    {Kind::Label, "Label5", kNoIndex, "Frame1", 7, TwipRect{1440, 2400, 975, 255}, 50, "CONDITION", ""},
    {Kind::TextBox, "Text5", kNoIndex, "Frame1", 7, TwipRect{40, 2880, 1095, 375}, 35, "", ""},
    {Kind::TextBox, "Text6", kNoIndex, "Frame1", 7, TwipRect{1440, 2880, 1095, 375}, 36, "", ""},
    {Kind::Label, "Label6", kNoIndex, "Frame1", 7, TwipRect{600, 3600, 1095, 255}, 51, "CARD RARITY", ""},
    {Kind::DropDownList, "Combo2", kNoIndex, "Frame1", 7, TwipRect{360, 3840, 1695, 315}, 42, "", ""},
    {Kind::Label, "Label8", kNoIndex, "Frame1", 7, TwipRect{40, 4440, 1095, 255}, 52, "CARD VALUE", ""},
    {Kind::Label, "Label9", kNoIndex, "Frame1", 7, TwipRect{1440, 4440, 1095, 255}, 53, "TOTAL VALUE", ""},
    {Kind::TextBox, "Text13", kNoIndex, "Frame1", 7, TwipRect{40, 4680, 1095, 405}, 40, "", ""},
    {Kind::TextBox, "Text14", kNoIndex, "Frame1", 7, TwipRect{1440, 4680, 1095, 375}, 41, "", ""},
    {Kind::CommandButton, "Command29", kNoIndex, "Frame1", 7, TwipRect{520, 5160, 1455, 375}, 45,
     "ADD PICTURE", "Add picture to flie."},
    {Kind::CommandButton, "Command2", kNoIndex, "Frame1", 7, TwipRect{520, 5640, 1455, 375}, 37,
     "ADD ALL", "Add all information."},
    {Kind::CommandButton, "Command3", kNoIndex, "Frame1", 7, TwipRect{520, 6120, 1455, 375}, 38,
     "DELETE", "Delete line"},
    {Kind::CommandButton, "Command4", kNoIndex, "Frame1", 7, TwipRect{520, 6600, 1455, 375}, 39,
     "EDIT", "Edit selected line"},
    {Kind::CommandButton, "Command12", kNoIndex, "Frame1", 7, TwipRect{520, 7080, 1455, 375}, 43,
     "CLEAR", "Clear information boxes."},
    {Kind::CommandButton, "Command13", kNoIndex, "Frame1", 7, TwipRect{520, 7560, 1455, 375}, 44,
     "SAVE", "Save information."},
};

void ExpectRows(std::span<const ExpectedControl> rows) {
  for (const ExpectedControl& e : rows) {
    SCOPED_TRACE(Named(e.name, e.index));
    const ControlDescription* c = FindControl(e.name, e.index);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->kind, e.kind);
    EXPECT_EQ(c->parent, e.parent);
    EXPECT_EQ(c->page, e.page);
    EXPECT_EQ(c->rect, e.rect);
    EXPECT_EQ(c->tabOrder, e.tabOrder);
    EXPECT_EQ(c->text, e.text);
    EXPECT_EQ(c->toolTip, e.toolTip);
  }
}

TEST(Form1Description, MainWindowControls) { ExpectRows(kMainWindow); }

TEST(Form1Description, CollectionPageControls) { ExpectRows(kCollectionPages); }

// With the two tables above, this leaves no room for a control the design
// does not have: pages 0 to 4 hold only their browser, page 8 nothing.
TEST(Form1Description, TheWindowHasNoOtherControls) {
  EXPECT_EQ(Form1Controls().size(), std::size(kMainWindow) + std::size(kCollectionPages));
}

// The few settings beyond kind, place and texts. Every control not listed
// keeps the toolkit's defaults: no colours of its own, single-line.
TEST(Form1Description, ColoursAndListSettings) {
  struct Settings {
    std::string_view name;
    std::optional<Rgb> background;
    std::optional<Rgb> foreground;
    bool multiLine;
  };
  const Settings cases[] = {
      {"Command22", Rgb{192, 192, 255}, std::nullopt, false},
      {"List1", Rgb{255, 224, 192}, std::nullopt, false},
      {"List2", Rgb{255, 224, 192}, std::nullopt, false},
      {"Text11", Rgb{255, 255, 192}, std::nullopt, true},
      {"Text12", Rgb{255, 255, 192}, std::nullopt, true},
      {"ListView3", Rgb{255, 255, 255}, Rgb{64, 0, 64}, false},
  };
  for (const ControlDescription& c : Form1Controls()) {
    SCOPED_TRACE(Named(c));
    Settings expected{c.name, std::nullopt, std::nullopt, false};
    for (const Settings& s : cases) {
      if (s.name == c.name) expected = s;
    }
    EXPECT_EQ(c.background, expected.background);
    EXPECT_EQ(c.foreground, expected.foreground);
    EXPECT_EQ(c.multiLine, expected.multiLine);
  }
}

// A graphical button shows a picture of its own and no caption; a standard
// button shows its caption and no picture.
TEST(Form1Description, ButtonsShowEitherAPictureOrACaption) {
  std::set<std::string_view> pictures;
  for (const ControlDescription& c : Form1Controls()) {
    SCOPED_TRACE(Named(c));
    if (c.kind == Kind::GraphicalButton) {
      EXPECT_TRUE(c.text.empty());
      EXPECT_FALSE(c.picture.empty());
      EXPECT_TRUE(pictures.insert(c.picture).second) << "picture shared: " << c.picture;
    } else {
      EXPECT_TRUE(c.picture.empty());
      if (c.kind == Kind::CommandButton) {
        EXPECT_FALSE(c.text.empty());
      }
    }
  }
  EXPECT_EQ(pictures.size(), 6u);
}

TEST(Form1Description, ListViewColumns) {
  struct Column {
    std::string_view header;
    int widthTwips;
  };
  const std::map<std::string_view, std::vector<Column>> expected{
      {"ListView2",
       {{"CARD NAME", 4440},
        {"Ebay Starting Bid", 1540},
        {"Ebay Ending Bid", 1540},
        {"Bizrate Price", 1240},
        {"Yugioh etc.", 1240},
        {"BECKETT", 1240},
        {"MY PRICE", 1240}}},
      {"ListView3",
       {{"Card Name", 2501},
        {"Card#", 939},
        {"Quantity", 840},
        {"Edition", 940},
        {"Condition", 940},
        {"Card Type", 1440},
        {"Card Value", 1040},
        {"Total Value", 1040},
        {"", 40}}},
  };
  for (const ControlDescription& c : Form1Controls()) {
    SCOPED_TRACE(Named(c));
    const auto it = expected.find(c.name);
    if (it == expected.end()) {
      EXPECT_TRUE(c.columns.empty());
      continue;
    }
    EXPECT_EQ(c.kind, Kind::ListView);
    ASSERT_EQ(c.columns.size(), it->second.size());
    for (std::size_t i = 0; i < c.columns.size(); ++i) {
      SCOPED_TRACE("column " + std::to_string(i + 1));
      EXPECT_EQ(c.columns[i].header, it->second[i].header);
      EXPECT_EQ(c.columns[i].widthTwips, it->second[i].widthTwips);
    }
  }
}

// Combo2 offers the six rarities in order and is the only control with
// items; the address box starts with an empty list.
TEST(Form1Description, Combo2OffersTheSixRarities) {
  const std::vector<std::string_view> rarities{"COMMON",      "RARE",       "SUPER RARE",
                                               "ULTRA RARE",  "SECRET RARE", "ULTIMATE RARE"};
  for (const ControlDescription& c : Form1Controls()) {
    SCOPED_TRACE(Named(c));
    const std::vector<std::string_view> items(c.items.begin(), c.items.end());
    EXPECT_EQ(items, c.name == "Combo2" ? rarities : std::vector<std::string_view>{});
  }
}

// Text18 is the one invisible control and the one text box that starts
// with text; every other box starts empty.
TEST(Form1Description, Text18IsHiddenAndHoldsItsName) {
  for (const ControlDescription& c : Form1Controls()) {
    SCOPED_TRACE(Named(c));
    const bool isText18 = c.name == "Text18";
    EXPECT_EQ(c.visible, !isText18);
    if (c.kind == Kind::TextBox || c.kind == Kind::DropDownCombo || c.kind == Kind::DropDownList) {
      EXPECT_EQ(c.text, isText18 ? "Text18" : "");
    }
  }
}

// The common dialog has no rectangle and no tab stop; every other control
// has both.
TEST(Form1Description, OnlyCommonDialog1LacksARectangle) {
  for (const ControlDescription& c : Form1Controls()) {
    SCOPED_TRACE(Named(c));
    if (c.name == "CommonDialog1") {
      EXPECT_EQ(c.kind, Kind::CommonDialog);
      EXPECT_FALSE(c.rect.has_value());
      EXPECT_EQ(c.tabOrder, kNoTabStop);
    } else {
      EXPECT_TRUE(c.rect.has_value());
      EXPECT_NE(c.tabOrder, kNoTabStop);
    }
  }
}

TEST(Form1Description, FindControlMatchesNameAndIndex) {
  struct Lookup {
    std::string_view name;
    int index;
    bool found;
  };
  const Lookup cases[] = {
      {"Label7", 1, true},         {"Label7", kNoIndex, false}, {"Label7", 2, false},
      {"WebBrowser1", 4, true},    {"WebBrowser1", 5, false},   {"List1", kNoIndex, true},
      {"List1", 0, false},         {"Command99", kNoIndex, false},
  };
  for (const Lookup& c : cases) {
    SCOPED_TRACE(Named(c.name, c.index));
    const ControlDescription* found = FindControl(c.name, c.index);
    EXPECT_EQ(found != nullptr, c.found);
    if (found != nullptr) {
      EXPECT_EQ(found->name, c.name);
      EXPECT_EQ(found->index, c.index);
    }
  }
}

}  // namespace
}  // namespace lumarest::main_window
