// The controls of the collection pages 5 to 7 of SSTab1: the trade and wish
// lists, the price list and the card-entry form.
//
// Rows follow the order the controls are built and drawn in: a frame comes
// before the controls inside it, and a control that lies beneath another
// comes before it, since later controls are drawn above earlier ones.
// Rectangles of controls inside a frame are relative to the frame.
#include "description_tables.h"
#include "lumarest/platform/translatable.h"

namespace lumarest::main_window {
namespace {

// Where a control sits: its parent and the page of SSTab1 it is shown on.
// A control inside a frame is shown on the frame's page.
struct Place {
  std::string_view parent;
  int page;
};

constexpr Place kPage5{"SSTab1", 5};
constexpr Place kPage6{"SSTab1", 6};
constexpr Place kFrame2{"Frame2", 6};
constexpr Place kPage7{"SSTab1", 7};
constexpr Place kFrame1{"Frame1", 7};

// The trade and wish lists are peach, their entry boxes pale yellow.
constexpr Rgb kListBackground{255, 224, 192};
constexpr Rgb kEntryBackground{255, 255, 192};

// The rarity choices of Combo2, in the order the list offers them.
constexpr std::string_view kRarities[] = {
    "COMMON", "RARE", "SUPER RARE", "ULTRA RARE", "SECRET RARE", "ULTIMATE RARE",
};

// The price list of page 6. Each width is stored in hundredths of a
// millimetre; the twips beside it are what the list view shows.
constexpr ListViewColumn kPriceColumns[] = {
    {.header = "CARD NAME", .widthTwips = 4440},
    {.header = "Ebay Starting Bid", .widthTwips = 1540},
    {.header = "Ebay Ending Bid", .widthTwips = 1540},
    {.header = "Bizrate Price", .widthTwips = 1240},
    {.header = "Yugioh etc.", .widthTwips = 1240},
    {.header = "BECKETT", .widthTwips = 1240},
    {.header = "MY PRICE", .widthTwips = 1240},
};

// The collection list of page 7. The last column has no header and is only
// a sliver wide.
constexpr ListViewColumn kCollectionColumns[] = {
    {.header = "Card Name", .widthTwips = 2501},
    {.header = "Card#", .widthTwips = 939},
    {.header = "Quantity", .widthTwips = 840},
    {.header = "Edition", .widthTwips = 940},
    {.header = "Condition", .widthTwips = 940},
    {.header = "Card Type", .widthTwips = 1440},
    {.header = "Card Value", .widthTwips = 1040},
    {.header = "Total Value", .widthTwips = 1040},
    {.header = "", .widthTwips = 40},
};

// A standard command button: it shows its caption.
constexpr ControlDescription Button(std::string_view name, Place place, TwipRect rect, int tabOrder,
                                    std::string_view caption, std::string_view toolTip = {}) {
  return {.kind = ControlKind::CommandButton, .name = name, .parent = place.parent, .page = place.page,
          .rect = rect, .tabOrder = tabOrder, .text = caption, .toolTip = toolTip};
}

constexpr ControlDescription Label(std::string_view name, Place place, TwipRect rect, int tabOrder,
                                   std::string_view caption) {
  return {.kind = ControlKind::Label, .name = name, .parent = place.parent, .page = place.page,
          .rect = rect, .tabOrder = tabOrder, .text = caption};
}

// A single-line text box that starts empty, named for screen readers by
// the label above it.
constexpr ControlDescription TextBox(std::string_view name, Place place, TwipRect rect, int tabOrder,
                                     std::string_view label) {
  return {.kind = ControlKind::TextBox, .name = name, .parent = place.parent, .page = place.page,
          .rect = rect, .tabOrder = tabOrder, .labelledBy = ControlRef{label}};
}

constexpr ControlDescription kCollectionControls[] = {
    // Page 5: the trade list on the left, the wish list on the right, each
    // under its heading with an entry box and a row of buttons below it.
    {.kind = ControlKind::Label, .name = "Label7", .index = 1, .parent = "SSTab1", .page = 5,
     .rect = TwipRect{1200, 600, 3495, 495}, .tabOrder = 76, .text = "ITEMS to Trade", .headingFont = true},
    {.kind = ControlKind::Label, .name = "Label10", .index = 1, .parent = "SSTab1", .page = 5,
     .rect = TwipRect{7920, 600, 3255, 495}, .tabOrder = 75, .text = "My Wish List", .headingFont = true},
    {.kind = ControlKind::ListBox, .name = "List1", .parent = "SSTab1", .page = 5,
     .rect = TwipRect{240, 1200, 5535, 6495}, .tabOrder = 74, .background = kListBackground,
     .labelledBy = ControlRef{"Label7", 1}},
    {.kind = ControlKind::ListBox, .name = "List2", .parent = "SSTab1", .page = 5,
     .rect = TwipRect{6480, 1200, 6015, 6495}, .tabOrder = 69, .background = kListBackground,
     .labelledBy = ControlRef{"Label10", 1}},
    {.kind = ControlKind::TextBox, .name = "Text11", .parent = "SSTab1", .page = 5,
     .rect = TwipRect{240, 7800, 5535, 375}, .tabOrder = 73, .background = kEntryBackground, .multiLine = true,
     .labelledBy = ControlRef{"Label7", 1}},
    {.kind = ControlKind::TextBox, .name = "Text12", .parent = "SSTab1", .page = 5,
     .rect = TwipRect{6480, 7800, 6015, 375}, .tabOrder = 72, .background = kEntryBackground, .multiLine = true,
     .labelledBy = ControlRef{"Label10", 1}},
    Button("Command14", kPage5, TwipRect{600, 8280, 1095, 375}, 71, "ADD"),
    Button("Command15", kPage5, TwipRect{1800, 8280, 1095, 375}, 70, "DELETE"),
    Button("Command25", kPage5, TwipRect{3000, 8280, 1095, 375}, 64, "SAVE"),
    Button("Command26", kPage5, TwipRect{4200, 8280, 1215, 375}, 66, "PRINT"),
    Button("Command20", kPage5, TwipRect{6480, 8280, 1455, 375}, 68, "ADD"),
    Button("Command23", kPage5, TwipRect{8160, 8280, 1335, 375}, 67, "DELETE"),
    Button("Command28", kPage5, TwipRect{9720, 8280, 1095, 375}, 63, "SAVE"),
    Button("Command27", kPage5, TwipRect{11040, 8280, 1335, 375}, 65, "PRINT"),

    // Page 6: the price list above a frame of price boxes. Label16 lies
    // inside Frame2's area and beneath it, so it comes before the frame.
    {.kind = ControlKind::ListView, .name = "ListView2", .parent = "SSTab1", .page = 6,
     .rect = TwipRect{120, 720, 12495, 5175}, .tabOrder = 56, .columns = kPriceColumns,
     .accessibleName = LUMAREST_N_("Price list")},
    Label("Label16", kPage6, TwipRect{8760, 6240, 1215, 255}, 62, ""),
    {.kind = ControlKind::Frame, .name = "Frame2", .parent = "SSTab1", .page = 6,
     .rect = TwipRect{60, 6120, 12735, 2415}, .tabOrder = 12, .accessibleName = LUMAREST_N_("Card prices")},
    Label("Label11", kFrame2, TwipRect{1080, 360, 1095, 255}, 24, "CARD NAME"),
    Label("Label12", kFrame2, TwipRect{3120, 360, 1215, 255}, 25, "eBay Starting Bid"),
    Label("Label13", kFrame2, TwipRect{4560, 360, 1215, 255}, 26, "eBay Ending Bid"),
    Label("Label14", kFrame2, TwipRect{6120, 360, 1215, 255}, 27, "BIZRATE PRICE"),
    Label("Label15", kFrame2, TwipRect{7800, 360, 975, 255}, 28, "Yugioh etc."),
    Label("Label17", kFrame2, TwipRect{9600, 360, 975, 255}, 29, "BECKETT"),
    Label("Label18", kFrame2, TwipRect{11040, 360, 855, 255}, 30, "MY PRICE"),
    TextBox("Text7", kFrame2, TwipRect{360, 600, 2535, 375}, 14, "Label11"),
    TextBox("Text8", kFrame2, TwipRect{3120, 600, 1215, 375}, 15, "Label12"),
    TextBox("Text9", kFrame2, TwipRect{4560, 600, 1215, 375}, 16, "Label13"),
    TextBox("Text10", kFrame2, TwipRect{6120, 600, 1215, 375}, 17, "Label14"),
    TextBox("Text15", kFrame2, TwipRect{7680, 600, 1215, 375}, 21, "Label15"),
    TextBox("Text16", kFrame2, TwipRect{9360, 600, 1215, 375}, 22, "Label17"),
    TextBox("Text17", kFrame2, TwipRect{10800, 600, 1215, 375}, 23, "Label18"),
    Button("Command8", kFrame2, TwipRect{360, 1560, 1455, 375}, 18, "ADD", "Add card information."),
    Button("Command9", kFrame2, TwipRect{2400, 1560, 1575, 375}, 19, "DELETE", "Delete Line"),
    Button("Command10", kFrame2, TwipRect{4440, 1560, 1695, 375}, 20, "SAVE", "Save all information."),
    Button("Command24", kFrame2, TwipRect{6480, 1560, 1575, 375}, 13, "CLEAR"),

    // Page 7: the card-entry form in Frame1 on the left, the collection list
    // and a picture box on the right.
    {.kind = ControlKind::Frame, .name = "Frame1", .parent = "SSTab1", .page = 7,
     .rect = TwipRect{120, 480, 2655, 8055}, .tabOrder = 31, .accessibleName = LUMAREST_N_("Card")},
    {.kind = ControlKind::ListView, .name = "ListView3", .parent = "SSTab1", .page = 7,
     .rect = TwipRect{2880, 480, 9855, 3975}, .tabOrder = 55, .background = Rgb{255, 255, 255},
     .foreground = Rgb{64, 0, 64}, .columns = kCollectionColumns, .accessibleName = LUMAREST_N_("Collection")},
    {.kind = ControlKind::PictureBox, .name = "Picture1", .parent = "SSTab1", .page = 7,
     .rect = TwipRect{6360, 4680, 3015, 3975}, .tabOrder = 11, .accessibleName = LUMAREST_N_("Card picture")},
    // Text18 is never shown; CLEAR of page 7 still empties it.
    {.kind = ControlKind::TextBox, .name = "Text18", .parent = "SSTab1", .page = 7,
     .rect = TwipRect{2880, 6240, 735, 285}, .tabOrder = 54, .text = "Text18", .visible = false},
    // The common dialog has no rectangle: nothing of it shows while the
    // program runs.
    {.kind = ControlKind::CommonDialog, .name = "CommonDialog1", .parent = "SSTab1", .page = 7},
    Label("Label1", kFrame1, TwipRect{1080, 120, 495, 255}, 46, "NAME"),
    TextBox("Text2", kFrame1, TwipRect{40, 360, 2535, 375}, 32, "Label1"),
    Label("Label2", kFrame1, TwipRect{240, 1200, 615, 255}, 47, "CARD#"),
    Label("Label3", kFrame1, TwipRect{1560, 1200, 975, 255}, 48, "QUANTITY"),
    TextBox("Text3", kFrame1, TwipRect{40, 1560, 1095, 375}, 33, "Label2"),
    TextBox("Text4", kFrame1, TwipRect{1440, 1560, 1095, 375}, 34, "Label3"),
    Label("Label4", kFrame1, TwipRect{240, 2400, 735, 255}, 49, "EDITION"),
    Label("Label5", kFrame1, TwipRect{1440, 2400, 975, 255}, 50, "CONDITION"),
    TextBox("Text5", kFrame1, TwipRect{40, 2880, 1095, 375}, 35, "Label4"),
    TextBox("Text6", kFrame1, TwipRect{1440, 2880, 1095, 375}, 36, "Label5"),
    Label("Label6", kFrame1, TwipRect{600, 3600, 1095, 255}, 51, "CARD RARITY"),
    // A drop-down list without an edit field; nothing is selected at first.
    {.kind = ControlKind::DropDownList, .name = "Combo2", .parent = "Frame1", .page = 7,
     .rect = TwipRect{360, 3840, 1695, 315}, .tabOrder = 42, .items = kRarities,
     .labelledBy = ControlRef{"Label6"}},
    Label("Label8", kFrame1, TwipRect{40, 4440, 1095, 255}, 52, "CARD VALUE"),
    Label("Label9", kFrame1, TwipRect{1440, 4440, 1095, 255}, 53, "TOTAL VALUE"),
    TextBox("Text13", kFrame1, TwipRect{40, 4680, 1095, 405}, 40, "Label8"),
    TextBox("Text14", kFrame1, TwipRect{1440, 4680, 1095, 375}, 41, "Label9"),
    Button("Command29", kFrame1, TwipRect{520, 5160, 1455, 375}, 45, "ADD PICTURE", "Add picture to flie."),
    Button("Command2", kFrame1, TwipRect{520, 5640, 1455, 375}, 37, "ADD ALL", "Add all information."),
    Button("Command3", kFrame1, TwipRect{520, 6120, 1455, 375}, 38, "DELETE", "Delete line"),
    Button("Command4", kFrame1, TwipRect{520, 6600, 1455, 375}, 39, "EDIT", "Edit selected line"),
    Button("Command12", kFrame1, TwipRect{520, 7080, 1455, 375}, 43, "CLEAR", "Clear information boxes."),
    Button("Command13", kFrame1, TwipRect{520, 7560, 1455, 375}, 44, "SAVE", "Save information."),
};

}  // namespace

std::span<const ControlDescription> CollectionPageControls() { return kCollectionControls; }

}  // namespace lumarest::main_window
