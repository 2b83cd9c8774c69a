// The description of Form1: the window's settings and every one of its
// controls as data.
//
// The GTK builder turns this table into widgets, and the tests read the same
// table to check rectangles, texts and tab order, so what the window is made
// of is written down exactly once. Positions and sizes are twips; rectangles
// are relative to the parent's client area (the form, SSTab1 or a frame). A
// control on a tab page keeps one rectangle relative to the whole tab control,
// tab strip included.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

namespace lumarest::main_window {

enum class ControlKind : std::uint8_t {
  CommandButton,    // standard style: shows its caption
  GraphicalButton,  // shows a picture and a tool tip, no caption
  DropDownCombo,    // combo box with an edit field
  DropDownList,     // combo box that accepts no typing
  TextBox,
  ListBox,          // keeps its items sorted, as every list box of the window does
  Label,
  Frame,
  PictureBox,
  TabControl,
  WebBrowser,
  StatusBar,
  ListView,
  CommonDialog,  // placed at design time, no rectangle at run time
};

struct Rgb {
  std::uint8_t red, green, blue;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

struct TwipRect {
  int left, top, width, height;
  friend bool operator==(const TwipRect&, const TwipRect&) = default;
};

// A column of a list view in report view, with its fixed width.
struct ListViewColumn {
  std::string_view header;
  int widthTwips;
};

inline constexpr int kNoIndex = -1;    // not an element of a control array
inline constexpr int kNoPage = -1;     // not on a page of SSTab1
inline constexpr int kNoTabStop = -1;  // takes no place in the tab order

// A control of the table by name and element index.
struct ControlRef {
  std::string_view name;
  int index = kNoIndex;
};

struct ControlDescription {
  ControlKind kind;
  std::string_view name;
  int index = kNoIndex;
  std::string_view parent = "Form1";
  int page = kNoPage;  // for controls in a frame: the frame's page
  std::optional<TwipRect> rect;
  int tabOrder = kNoTabStop;
  std::string_view text;     // caption of buttons, labels; text of boxes
  std::string_view toolTip;  // also the accessible name of a picture button
  std::string_view picture;  // resource name of the picture
  std::optional<Rgb> background;  // face colour of buttons, back colour of boxes
  std::optional<Rgb> foreground;  // text colour
  bool headingFont = false;
  bool visible = true;
  bool multiLine = false;
  std::span<const std::string_view> items;     // items of a combo box
  std::span<const ListViewColumn> columns;     // columns of a list view
  // For screen readers: the name of a control that shows no text of its
  // own, or the label that names a box placed beside it.
  std::string_view accessibleName;
  std::optional<ControlRef> labelledBy;
};

// The form's own settings.
struct FormDescription {
  std::string_view name;  // the parent of the controls placed on the form itself
  std::string_view caption;
  int clientWidth;   // twips
  int clientHeight;  // twips
  std::string_view iconName;
  bool sizable;
};

// The four heading labels share one font.
struct HeadingFont {
  std::string_view family;
  std::string_view fallbackFamily;  // where the named family is missing
  int points;
  bool bold, italic, underline, strikethrough;
  Rgb colour;
};

inline constexpr int kTabPageCount = 9;

// SSTab1's own settings. It has kTabPageCount pages in one row of tabs and
// opens on page 0, as a notebook does.
struct TabControlDescription {
  int tabHeightHmm;
  int tabHeightTwips;
  std::array<std::string_view, kTabPageCount> captions;
};

inline constexpr float kTwipsPerPixel = 15.0f;

const FormDescription& Form1Description();
const TabControlDescription& SSTab1Description();
const HeadingFont& HeadingFontDescription();

// Every control of the window, parents before their children.
std::span<const ControlDescription> Form1Controls();

// The control of that name and element index, or nullptr.
const ControlDescription* FindControl(std::string_view name, int index = kNoIndex);

}  // namespace lumarest::main_window
