// The collection pages and the window's keyboard and toolbar details on the
// real toolkit: the list and CLEAR buttons working on the real widgets, the
// hidden Text18, the rarity list and the list views' columns, the Tab order
// of the main window and of a selected page, and the picture-only toolbar.
//
// The collection pages stay hidden in the running program; the button tests
// fire the buttons' `clicked` signals as a click would, so they need no page
// to be shown. Every check reads the real widgets, and where a control also
// keeps a model of its own (the sorted list boxes) both are read, so the
// widget the user sees and the model the handlers use must agree.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <vector>

#include "gui_support.h"
#include "lumarest/gtk/picture_face.h"
#include "sessions.h"

// Xlib's macros clash with gtkmm's names: it comes after every gtkmm header.
#include <gdk/x11/gdkx.h>

namespace lumarest::testing {
namespace {

LUMAREST_FILE_ALSO_ON(kWayland);

using Texts = std::vector<std::string>;

// The text a box shows, read from its own widget: an entry for a
// single-line box, a text view in a scroller for a multi-line one.
Gtk::TextView* TextViewOf(Gtk::Widget& widget) {
  auto* scroller = dynamic_cast<Gtk::ScrolledWindow*>(&widget);
  return scroller != nullptr ? dynamic_cast<Gtk::TextView*>(scroller->get_child()) : nullptr;
}

std::string ShownText(gtk::ControlSet& controls, const std::string& name) {
  Gtk::Widget& widget = controls.widget(name);
  if (auto* entry = dynamic_cast<Gtk::Entry*>(&widget)) return entry->get_text();
  if (Gtk::TextView* view = TextViewOf(widget)) return view->get_buffer()->get_text(true);
  ADD_FAILURE() << name << " is neither an entry nor a text view";
  return "<no text widget>";
}

// Puts text into a box's widget, where the user's typing ends up.
void TypeInto(gtk::ControlSet& controls, const std::string& name, const std::string& text) {
  Gtk::Widget& widget = controls.widget(name);
  if (auto* entry = dynamic_cast<Gtk::Entry*>(&widget)) {
    entry->set_text(text);
  } else if (Gtk::TextView* view = TextViewOf(widget)) {
    view->get_buffer()->set_text(text);
  } else {
    ADD_FAILURE() << name << " is neither an entry nor a text view";
  }
}

// The entries of a list box as its model holds them.
Texts ModelEntries(gtk::ListBoxControl& box) {
  Texts entries;
  for (int i = 0; i < box.ListCount(); ++i) entries.push_back(box.List(i));
  return entries;
}

// The rows the real Gtk::ListBox shows, top to bottom.
Texts ShownRows(gtk::ListBoxControl& box) {
  Texts rows;
  for (int i = 0; Gtk::ListBoxRow* row = box.list().get_row_at_index(i); ++i) {
    auto* label = dynamic_cast<Gtk::Label*>(row->get_child());
    rows.push_back(label != nullptr ? std::string(label->get_text()) : "<row without a label>");
  }
  return rows;
}

// Checks that the model and the widget of a list box both hold exactly
// these entries in this order.
void ExpectEntries(gtk::ListBoxControl& box, const Texts& expected) {
  EXPECT_EQ(ModelEntries(box), expected) << "model";
  EXPECT_EQ(ShownRows(box), expected) << "rows of the Gtk::ListBox";
}

// A list of page 5 with its entry box and its two buttons.
struct PageFiveList {
  const char* list;
  const char* entryBox;
  const char* add;
  const char* remove;
};

constexpr PageFiveList kTradeList{"List1", "Text11", "Command14", "Command15"};
constexpr PageFiveList kWishList{"List2", "Text12", "Command20", "Command23"};

const PageFiveList& OtherList(const PageFiveList& list) {
  return std::string_view(list.list) == kTradeList.list ? kWishList : kTradeList;
}

// Adds each text through the list's entry box and ADD button, as the user
// would: type, then click.
void AddThroughButton(WindowFixture& fixture, const PageFiveList& list, const Texts& texts) {
  for (const std::string& text : texts) {
    TypeInto(fixture.controls(), list.entryBox, text);
    fixture.Click(list.add);
  }
}

TEST(CollectionPage, AddPutsTheEntryBoxTextAtItsSortedPlace) {
  struct Case {
    const PageFiveList& list;
    Texts typed;     // typed into the entry box, ADD after each
    Texts expected;  // the list afterwards, top to bottom
  };
  const Case cases[] = {
      // The box keeps its text, so a second click adds it a second time.
      {kTradeList, {"abc", "abc"}, {"abc", "abc"}},
      // A later entry goes before an earlier one that sorts after it.
      {kWishList, {"c", "b"}, {"b", "c"}},
      // The order ignores case: in a plain byte order "B" would come first.
      {kWishList, {"B", "a"}, {"a", "B"}},
      {kTradeList, {"b", "A", "c"}, {"A", "b", "c"}},
      // Entries equal but for case keep the order they were added in.
      {kWishList, {"b", "a", "B"}, {"a", "b", "B"}},
      // An empty box adds an empty entry, which sorts before every text.
      {kWishList, {"b", ""}, {"", "b"}},
      // The whole text is one entry: not trimmed, line breaks kept.
      {kTradeList, {"m\nn", "a "}, {"a ", "m\nn"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.list.list << " after typing " << ::testing::PrintToString(c.typed));
    WindowFixture fixture;
    gtk::ControlSet& controls = fixture.controls();
    AddThroughButton(fixture, c.list, c.typed);
    EXPECT_EQ(ShownText(controls, c.list.entryBox), c.typed.back()) << "the entry box keeps its text";
    ExpectEntries(controls.list_box(c.list.list), c.expected);
    // ADD works on its own list only.
    ExpectEntries(controls.list_box(OtherList(c.list).list), {});
    EXPECT_EQ(fixture.window().last_error(), "");
  }
}

TEST(CollectionPage, DeleteRemovesExactlyTheRowSelectedInTheListBox) {
  constexpr int kNone = -1;
  struct Case {
    const PageFiveList& list;
    Texts entries;   // added first, through the list's own ADD
    int selectRow;   // the row selected in the Gtk::ListBox, or kNone
    Texts expected;  // the list after DELETE
  };
  const Case cases[] = {
      {kWishList, {"c", "a", "b"}, 1, {"a", "c"}},
      {kTradeList, {"c", "a", "b"}, 1, {"a", "c"}},
      {kTradeList, {"c", "a", "b"}, 0, {"b", "c"}},
      {kWishList, {"c", "a", "b"}, 2, {"a", "b"}},
      // Of two equal entries, only the selected one goes.
      {kWishList, {"x", "a", "x"}, 2, {"a", "x"}},
      // Nothing selected: nothing changes, and no error either.
      {kTradeList, {"c", "a", "b"}, kNone, {"a", "b", "c"}},
      {kWishList, {"c", "a", "b"}, kNone, {"a", "b", "c"}},
      {kTradeList, {}, kNone, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.list.remove << " with row " << c.selectRow << " of "
                                      << ::testing::PrintToString(c.entries) << " selected");
    WindowFixture fixture;
    gtk::ControlSet& controls = fixture.controls();
    gtk::ListBoxControl& box = controls.list_box(c.list.list);
    const Texts other = {"kept"};
    AddThroughButton(fixture, OtherList(c.list), other);
    AddThroughButton(fixture, c.list, c.entries);
    if (c.selectRow != kNone) {
      Gtk::ListBoxRow* row = box.list().get_row_at_index(c.selectRow);
      ASSERT_NE(row, nullptr);
      box.list().select_row(*row);
    }
    // The handler reads the selection the widget has.
    ASSERT_EQ(box.ListIndex(), c.selectRow);

    fixture.Click(c.list.remove);
    ExpectEntries(box, c.expected);
    ExpectEntries(controls.list_box(OtherList(c.list).list), other);
    EXPECT_EQ(fixture.window().last_error(), "");
  }

  // The list box refuses an index it has no row for, one past the end
  // included, and keeps its entries.
  WindowFixture fixture;
  gtk::ListBoxControl& box = fixture.controls().list_box(kTradeList.list);
  AddThroughButton(fixture, kTradeList, {"a", "b"});
  for (const std::int16_t index : {std::int16_t{-2}, std::int16_t{2}}) {
    EXPECT_THROW(box.RemoveItem(index), platform::PlatformError) << "index " << index;
  }
  ExpectEntries(box, {"a", "b"});
}

// The boxes that each CLEAR empties, and the entry boxes of page 5, which
// neither touches.
const Texts kCardEntryBoxes = {"Text2", "Text3", "Text4", "Text5", "Text6", "Text13", "Text14", "Text18"};
const Texts kPriceBoxes = {"Text7", "Text8", "Text9", "Text10", "Text15", "Text16", "Text17"};
const Texts kListEntryBoxes = {"Text11", "Text12"};

gtk::DropDownListControl& Combo2(gtk::ControlSet& controls) {
  return controls.drop_down_list("Combo2");
}

TEST(CollectionPage, EachClearEmptiesExactlyItsOwnBoxesAndKeepsTheRest) {
  WindowFixture fixture;
  gtk::ControlSet& controls = fixture.controls();
  Texts all = kCardEntryBoxes;
  all.insert(all.end(), kPriceBoxes.begin(), kPriceBoxes.end());
  all.insert(all.end(), kListEntryBoxes.begin(), kListEntryBoxes.end());

  // As created, Text18 alone holds a text.
  for (const std::string& name : all) {
    EXPECT_EQ(ShownText(controls, name), name == "Text18" ? "Text18" : "") << name;
  }

  AddThroughButton(fixture, kTradeList, {"traded"});
  AddThroughButton(fixture, kWishList, {"wished"});
  const auto filled = [](const std::string& name) { return "typed into " + name; };
  for (const std::string& name : all) TypeInto(controls, name, filled(name));
  gtk::DropDownListControl& rarity = Combo2(controls);
  rarity.set_selected(3);

  struct Step {
    const char* button;
    const Texts& empties;
  };
  const Step steps[] = {{"Command12", kCardEntryBoxes}, {"Command24", kPriceBoxes}};
  Texts emptied;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.button);
    fixture.Click(step.button);
    emptied.insert(emptied.end(), step.empties.begin(), step.empties.end());
    for (const std::string& name : all) {
      const bool empty = std::find(emptied.begin(), emptied.end(), name) != emptied.end();
      EXPECT_EQ(ShownText(controls, name), empty ? "" : filled(name)) << name;
    }
    EXPECT_EQ(rarity.selected(), 3u) << "Combo2 keeps its selection";
    EXPECT_EQ(rarity.shown_text(), "ULTRA RARE");
    ExpectEntries(controls.list_box("List1"), {"traded"});
    ExpectEntries(controls.list_box("List2"), {"wished"});
  }
  EXPECT_EQ(fixture.window().last_error(), "");
}

bool Shown(Gtk::Widget& widget) { return widget.get_visible() && widget.get_mapped(); }

TEST(CollectionPage, Text18StaysHiddenWhilePageSevenIsShown) {
  WindowFixture fixture;
  gtk::ControlSet& controls = fixture.controls();
  Gtk::Widget& text18 = controls.widget("Text18");
  Gtk::Widget& frame1 = controls.widget("Frame1");
  // Start-up hid the page; the test shows and selects it, which the
  // program itself never does.
  controls.SSTab1().SetTabVisible(7, true);
  fixture.SelectPage(7);
  ASSERT_TRUE(WaitFor([&] { return Shown(frame1); }));

  for (const char* neighbour : {"Frame1", "ListView3", "Picture1", "Text2", "Text14", "Combo2", "Command12"}) {
    EXPECT_TRUE(Shown(controls.widget(neighbour))) << neighbour;
  }
  EXPECT_FALSE(text18.get_visible());
  EXPECT_FALSE(text18.get_mapped());
  EXPECT_EQ(ShownText(controls, "Text18"), "Text18");

  // CLEAR empties it, and it stays hidden.
  fixture.Click("Command12");
  Settle();
  EXPECT_EQ(ShownText(controls, "Text18"), "");
  EXPECT_FALSE(text18.get_visible());
  EXPECT_FALSE(text18.get_mapped());
  EXPECT_TRUE(Shown(frame1));
}

// True when widget or anything inside it takes typing.
bool TakesTyping(Gtk::Widget& widget) {
  if (GTK_IS_EDITABLE(widget.gobj())) return true;
  for (Gtk::Widget* part = widget.get_first_child(); part != nullptr; part = part->get_next_sibling()) {
    if (TakesTyping(*part)) return true;
  }
  return false;
}

// A compositor maps a popover (Combo2's list) only on a real input event of
// the user's.
LUMAREST_TEST_ON_XVFB_ONLY(CollectionPage, Combo2OffersTheSixRaritiesWithNoneSelected);
TEST(CollectionPage, Combo2OffersTheSixRaritiesWithNoneSelected) {
  WindowFixture fixture;
  gtk::DropDownListControl& rarity = Combo2(fixture.controls());
  const Texts expected = {"COMMON", "RARE", "SUPER RARE", "ULTRA RARE", "SECRET RARE", "ULTIMATE RARE"};
  Texts offered;
  for (guint i = 0; i < rarity.items()->get_n_items(); ++i) offered.push_back(rarity.items()->get_string(i));
  EXPECT_EQ(offered, expected);
  EXPECT_EQ(rarity.selected(), GTK_INVALID_LIST_POSITION);
  EXPECT_EQ(rarity.shown_text(), "");

  // The list opens, and choosing an item from it shows that item.
  fixture.controls().SSTab1().SetTabVisible(7, true);
  fixture.SelectPage(7);
  ASSERT_TRUE(WaitFor([&] { return rarity.widget().get_mapped(); }));
  rarity.popup();
  Gtk::Popover& popover = rarity.popover();
  ASSERT_TRUE(WaitFor([&] { return popover.get_mapped(); }));
  // A drop-down list: no field to type into, in the box or in its list.
  EXPECT_FALSE(TakesTyping(rarity.widget()));
  EXPECT_FALSE(TakesTyping(popover));
  Gtk::Widget* list = popover.get_child();
  ASSERT_TRUE(list != nullptr && GTK_IS_LIST_VIEW(list->gobj()));
  ASSERT_TRUE(list->activate_action("list.activate-item", Glib::Variant<guint>::create(2)));
  EXPECT_EQ(rarity.selected(), 2u);
  EXPECT_EQ(rarity.shown_text(), "SUPER RARE");
  EXPECT_TRUE(WaitFor([&] { return !popover.get_visible(); }));
}

TEST(CollectionPage, ListViewsHaveTheirColumnsAtTheirFixedWidths) {
  struct Column {
    const char* header;
    int twips;
  };
  struct Case {
    const char* listView;
    std::vector<Column> columns;
  };
  const Case cases[] = {
      {"ListView2",
       {{"CARD NAME", 4440}, {"Ebay Starting Bid", 1540}, {"Ebay Ending Bid", 1540}, {"Bizrate Price", 1240},
        {"Yugioh etc.", 1240}, {"BECKETT", 1240}, {"MY PRICE", 1240}}},
      {"ListView3",
       {{"Card Name", 2501}, {"Card#", 939}, {"Quantity", 840}, {"Edition", 940}, {"Condition", 940},
        {"Card Type", 1440}, {"Card Value", 1040}, {"Total Value", 1040}, {"", 40}}},
  };
  WindowFixture fixture;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.listView);
    auto* scroller = dynamic_cast<Gtk::ScrolledWindow*>(&fixture.controls().widget(c.listView));
    ASSERT_NE(scroller, nullptr);
    auto* view = dynamic_cast<Gtk::ColumnView*>(scroller->get_child());
    ASSERT_NE(view, nullptr);
    auto items = std::dynamic_pointer_cast<Gio::ListModel>(view->get_model());
    ASSERT_TRUE(items);
    EXPECT_EQ(items->get_n_items(), 0u) << "no items";
    auto columns = view->get_columns();
    ASSERT_EQ(columns->get_n_items(), c.columns.size());
    for (guint i = 0; i < columns->get_n_items(); ++i) {
      auto column = std::dynamic_pointer_cast<Gtk::ColumnViewColumn>(columns->get_object(i));
      ASSERT_TRUE(column);
      EXPECT_EQ(column->get_title(), c.columns[i].header) << "column " << i + 1;
      EXPECT_EQ(column->get_fixed_width(), std::lround(c.columns[i].twips / 15.0)) << "column " << i + 1;
    }
  }
}

// Presses a key on the window through the X server (XTEST), as a keyboard
// would: the key goes to the window holding the X input focus.
void PressKey(Gtk::Window& window, const char* keys) {
  ASSERT_TRUE(Xdotool({"windowfocus", "--sync", std::to_string(WindowXid(window)), "key", "--clearmodifiers", keys}));
}

// Combo2 with the keyboard, as a drop-down list without edit field: keys
// pressed through the X server while the box has the focus.
LUMAREST_TEST_ON_XVFB_ONLY(CollectionPage, Combo2TakesTheKeysOfADropDownList);
TEST(CollectionPage, Combo2TakesTheKeysOfADropDownList) {
  WindowFixture fixture;
  gtk::ControlSet& controls = fixture.controls();
  gtk::DropDownListControl& rarity = Combo2(controls);
  Gtk::Window& window = fixture.window();
  controls.SSTab1().SetTabVisible(7, true);
  fixture.SelectPage(7);
  ASSERT_TRUE(WaitFor([&] { return rarity.widget().get_mapped(); }));
  rarity.widget().grab_focus();
  ASSERT_EQ(window.get_focus(), &rarity.widget());
  Gtk::Popover& popover = rarity.popover();

  struct Step {
    const char* keys;
    const char* shown;  // what the box shows afterwards
  };
  // With the list closed: Up and Down move the choice and stop at the ends,
  // Home and End go to them, and a letter chooses the next item that starts
  // with it, going round; a letter no item starts with changes nothing.
  const Step steps[] = {
      {"Down", "COMMON"},      {"Down", "RARE"},      {"Up", "COMMON"},       {"Up", "COMMON"},
      {"End", "ULTIMATE RARE"}, {"Down", "ULTIMATE RARE"}, {"Home", "COMMON"}, {"s", "SUPER RARE"},
      {"S", "SECRET RARE"},    {"s", "SUPER RARE"},   {"u", "ULTRA RARE"},    {"u", "ULTIMATE RARE"},
      {"x", "ULTIMATE RARE"},  {"r", "RARE"},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.keys);
    PressKey(window, step.keys);
    EXPECT_TRUE(WaitFor([&] { return rarity.shown_text() == step.shown; }, 5s)) << "shows " << rarity.shown_text();
    EXPECT_FALSE(popover.get_visible()) << "the list opened";
    EXPECT_EQ(window.get_focus(), &rarity.widget()) << "the focus moved away";
  }
  ASSERT_EQ(rarity.selected(), 1u);

  // Alt+Down and F4 open the list; Escape closes it without a change, even
  // after the highlight moved in it, and gives the focus back to the box.
  for (const char* opener : {"alt+Down", "F4"}) {
    SCOPED_TRACE(opener);
    PressKey(window, opener);
    ASSERT_TRUE(WaitFor([&] { return popover.get_mapped(); }, 5s)) << "the list did not open";
    PressKey(window, "Down");
    PressKey(window, "Escape");
    EXPECT_TRUE(WaitFor([&] { return !popover.get_visible(); }, 5s)) << "the list stayed open";
    EXPECT_EQ(rarity.shown_text(), "RARE");
    EXPECT_TRUE(WaitFor([&] { return window.get_focus() == &rarity.widget(); }, 5s));
  }

  // In the open list the keyboard starts at the chosen item: Down and Enter
  // choose the one after it and close the list.
  PressKey(window, "F4");
  ASSERT_TRUE(WaitFor([&] { return popover.get_mapped(); }, 5s));
  PressKey(window, "Down");
  PressKey(window, "Return");
  EXPECT_TRUE(WaitFor([&] { return !popover.get_visible(); }, 5s));
  EXPECT_EQ(rarity.shown_text(), "SUPER RARE");
  EXPECT_TRUE(WaitFor([&] { return window.get_focus() == &rarity.widget(); }, 5s));
}

// A stop of the Tab order: the widget that must have the focus, or for a
// composite control the widget the focus must lie inside.
struct FocusStop {
  std::string name;
  GtkWidget* widget;
  bool inside = false;
};

std::vector<FocusStop> MainWindowTabOrder(WindowFixture& fixture) {
  gtk::ControlSet& c = fixture.controls();
  const auto stop = [&](const char* name) { return FocusStop{name, c.widget(name).gobj()}; };
  return {
      stop("Command1"),
      stop("Command16"),
      stop("Command17"),
      stop("Command18"),
      stop("Command19"),
      // The edit field's text widget takes the focus inside the entry.
      {"Combo1's edit field", GTK_WIDGET(c.Combo1().entry().gobj()), true},
      stop("Command22"),
      // The notebook itself holds the focus while its tab strip has it.
      stop("SSTab1"),
      {"WebBrowser1(0)'s view", GTK_WIDGET(fixture.view(0))},
  };
}

bool FocusIsAt(Gtk::Window& window, const FocusStop& stop) {
  Gtk::Widget* focus = window.get_focus();
  if (focus == nullptr) return false;
  return focus->gobj() == stop.widget || (stop.inside && gtk_widget_is_ancestor(focus->gobj(), stop.widget));
}

// The focus widget and its ancestors, for failure messages.
std::string FocusPath(Gtk::Window& window) {
  std::string path;
  for (Gtk::Widget* w = window.get_focus(); w != nullptr; w = w->get_parent()) {
    path = std::string(w->get_name()) + (path.empty() ? "" : " > ") + path;
  }
  return path.empty() ? "nothing" : path;
}

// Moving the focus with keys goes through the X server.
LUMAREST_TEST_ON_XVFB_ONLY(MainWindowFocus, TabAndShiftTabVisitTheControlsInTabOrder);
TEST(MainWindowFocus, TabAndShiftTabVisitTheControlsInTabOrder) {
  WindowFixture fixture;
  Gtk::Window& window = fixture.window();
  const std::vector<FocusStop> order = MainWindowTabOrder(fixture);
  fixture.controls().widget("Command1").grab_focus();
  ASSERT_TRUE(FocusIsAt(window, order.front()));

  for (std::size_t i = 1; i < order.size(); ++i) {
    SCOPED_TRACE("Tab to " + order[i].name);
    PressKey(window, "Tab");
    ASSERT_TRUE(WaitFor([&] { return FocusIsAt(window, order[i]); }, 5s)) << "focus on " << FocusPath(window);
  }
  // Back again from the tab strip to the first button. (Shift+Tab inside
  // the browser belongs to the web page, so the walk back starts before it.)
  std::size_t i = order.size() - 2;
  fixture.controls().SSTab1().notebook().grab_focus();
  ASSERT_TRUE(FocusIsAt(window, order[i]));
  while (i-- > 0) {
    SCOPED_TRACE("Shift+Tab to " + order[i].name);
    PressKey(window, "shift+Tab");
    ASSERT_TRUE(WaitFor([&] { return FocusIsAt(window, order[i]); }, 5s)) << "focus on " << FocusPath(window);
  }
}

// On page 5 the tab order runs against the controls' places, so the walk
// follows the layout's own rule, not the toolkit's geometric one.
LUMAREST_TEST_ON_XVFB_ONLY(MainWindowFocus, TabOnASelectedPageFollowsItsTabOrderNotThePlaces);
TEST(MainWindowFocus, TabOnASelectedPageFollowsItsTabOrderNotThePlaces) {
  WindowFixture fixture;
  Gtk::Window& window = fixture.window();
  gtk::ControlSet& c = fixture.controls();
  // An empty list box has no row to take the focus; give each list one.
  AddThroughButton(fixture, kTradeList, {"traded"});
  AddThroughButton(fixture, kWishList, {"wished"});
  c.SSTab1().SetTabVisible(5, true);
  fixture.SelectPage(5);
  ASSERT_TRUE(WaitFor([&] { return c.widget("List1").get_mapped(); }));

  const auto stop = [&](const char* name) { return FocusStop{name, c.widget(name).gobj()}; };
  const auto inside = [&](const char* name) { return FocusStop{name, c.widget(name).gobj(), true}; };
  // The labels (tab order 75 and 76) take no focus.
  const std::vector<FocusStop> order = {
      stop("SSTab1"),    stop("Command28"), stop("Command25"), stop("Command27"), stop("Command26"),
      stop("Command23"), stop("Command20"), inside("List2"),   stop("Command15"), stop("Command14"),
      inside("Text12"),  inside("Text11"),  inside("List1"),
  };
  c.SSTab1().notebook().grab_focus();
  ASSERT_TRUE(FocusIsAt(window, order.front()));
  for (std::size_t i = 1; i < order.size(); ++i) {
    SCOPED_TRACE("Tab to " + order[i].name);
    PressKey(window, "Tab");
    ASSERT_TRUE(WaitFor([&] { return FocusIsAt(window, order[i]); }, 5s)) << "focus on " << FocusPath(window);
  }
  // Tab moved the focus and typed nothing into the multi-line boxes.
  EXPECT_EQ(ShownText(c, "Text11"), "traded");
  EXPECT_EQ(ShownText(c, "Text12"), "wished");
}

TEST(Toolbar, ButtonsShowAPictureAndATipButNoCaption) {
  struct Case {
    const char* button;
    const char* toolTip;
    int pictureWidth, pictureHeight;
  };
  const Case cases[] = {
      {"Command1", "Back", 24, 24},     {"Command16", "Forward", 24, 24},
      {"Command17", "Stop", 24, 24},    {"Command18", "Refresh", 24, 24},
      {"Command19", "Print", 24, 24},   {"Command22", "Go to Web Address", 43, 40},
  };
  WindowFixture fixture;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    Gtk::Button& button = fixture.controls().button(c.button);
    EXPECT_EQ(std::string(button.get_label()), "");
    EXPECT_TRUE(button.get_has_tooltip());
    EXPECT_EQ(button.get_tooltip_text(), c.toolTip);
    // The face is the picture alone: no label anywhere inside the button.
    auto* face = dynamic_cast<gtk::PictureFace*>(button.get_child());
    ASSERT_NE(face, nullptr);
    EXPECT_EQ(face->get_first_child(), nullptr);
    EXPECT_TRUE(Shown(*face));
    int minimum = 0, natural = 0, minBaseline = 0, natBaseline = 0;
    face->measure(Gtk::Orientation::HORIZONTAL, -1, minimum, natural, minBaseline, natBaseline);
    EXPECT_EQ(natural, c.pictureWidth);
    face->measure(Gtk::Orientation::VERTICAL, -1, minimum, natural, minBaseline, natBaseline);
    EXPECT_EQ(natural, c.pictureHeight);
  }
}

}  // namespace
}  // namespace lumarest::testing
