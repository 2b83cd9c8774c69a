// The six collection-page buttons, clicked through Form1 on fakes of the
// lists and text boxes. The browsing side of the window is there too, with
// fakes that journal every call, so each test can check that a button
// touched exactly the controls it should, in order, and nothing else.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "fake_window.h"

namespace lumarest::collection_testing {
namespace {

using main_window::Form1;

using CollectionWindow = testing::FakeWindowOf<UntouchableBrowsing>;

// Every text box by name, the entry boxes of page 5 and the address box included.
std::map<std::string, FakeTextBox*> AllBoxes(CollectionWindow& w) {
  return {{"Text2", &w.Text2},   {"Text3", &w.Text3},   {"Text4", &w.Text4},   {"Text5", &w.Text5},
          {"Text6", &w.Text6},   {"Text13", &w.Text13}, {"Text14", &w.Text14}, {"Text18", &w.Text18},
          {"Text7", &w.Text7},   {"Text8", &w.Text8},   {"Text9", &w.Text9},   {"Text10", &w.Text10},
          {"Text15", &w.Text15}, {"Text16", &w.Text16}, {"Text17", &w.Text17}, {"Text11", &w.Text11},
          {"Text12", &w.Text12}, {"Combo1", &w.Combo1}};
}

// One list of page 5 with its entry box and its two buttons.
struct ListSide {
  const char* list;
  const char* entryBox;
  void (Form1::*add)();
  void (Form1::*remove)();
  FakeListBox CollectionWindow::*listBox;
  FakeTextBox CollectionWindow::*entry;
  FakeListBox CollectionWindow::*otherList;
};

const ListSide kSides[] = {
    {"List1", "Text11", &Form1::Command14_Click, &Form1::Command15_Click, &CollectionWindow::List1,
     &CollectionWindow::Text11, &CollectionWindow::List2},
    {"List2", "Text12", &Form1::Command20_Click, &Form1::Command23_Click, &CollectionWindow::List2,
     &CollectionWindow::Text12, &CollectionWindow::List1},
};

struct AddCase {
  const char* what;
  std::vector<std::string> before;
  std::string entry;
  int clicks;
  std::vector<std::string> after;
};

const AddCase kAddCases[] = {
    {"the same text twice gives two entries", {}, "abc", 2, {"abc", "abc"}},
    {"an entry takes its sorted place, not the last", {"c"}, "b", 1, {"b", "c"}},
    {"an empty entry is added and sorts first", {"a", "b"}, "", 1, {"", "a", "b"}},
    {"multi-line text is added whole", {"zeta"}, "line one\r\nline two", 1, {"line one\r\nline two", "zeta"}},
    {"text is not trimmed", {"b"}, "  padded  ", 1, {"  padded  ", "b"}},
};

TEST(CollectionButtons, AddPutsTheWholeEntryTextIntoItsListAndKeepsTheBox) {
  for (const ListSide& side : kSides) {
    for (const AddCase& c : kAddCases) {
      SCOPED_TRACE(std::string(side.list) + ": " + c.what);
      CollectionWindow w;
      FakeListBox& list = w.*side.listBox;
      list.items = c.before;
      (w.*side.entry).text = c.entry;

      Journal expected;
      for (int i = 0; i < c.clicks; ++i) {
        (w.form1.*side.add)();
        expected.push_back(std::string(side.entryBox) + ".Text");
        expected.push_back(std::string(side.list) + ".AddItem(" + c.entry + ")");
      }

      EXPECT_EQ(list.items, c.after);
      EXPECT_EQ((w.*side.entry).text, c.entry);
      EXPECT_TRUE((w.*side.otherList).items.empty());
      EXPECT_EQ(w.journal, expected);
    }
  }
}

struct DeleteCase {
  const char* what;
  std::vector<std::string> before;
  std::int16_t selected;
  std::vector<std::string> after;
};

const DeleteCase kDeleteCases[] = {
    {"nothing selected changes nothing", {"a", "b", "c"}, -1, {"a", "b", "c"}},
    {"nothing selected in an empty list changes nothing", {}, -1, {}},
    {"the middle of three goes, the others keep their order", {"a", "b", "c"}, 1, {"a", "c"}},
    {"the first entry", {"a", "b", "c"}, 0, {"b", "c"}},
    {"the last entry", {"a", "b", "c"}, 2, {"a", "b"}},
    {"one of two equal entries", {"x", "x"}, 0, {"x"}},
};

TEST(CollectionButtons, DeleteRemovesOnlyTheSelectedEntry) {
  for (const ListSide& side : kSides) {
    for (const DeleteCase& c : kDeleteCases) {
      SCOPED_TRACE(std::string(side.list) + ": " + c.what);
      CollectionWindow w;
      FakeListBox& list = w.*side.listBox;
      list.items = c.before;
      list.selected = c.selected;
      (w.*side.otherList).items = c.before;

      (w.form1.*side.remove)();

      Journal expected{std::string(side.list) + ".ListIndex"};
      if (c.selected != -1) {
        expected.push_back(std::string(side.list) + ".RemoveItem(" + std::to_string(c.selected) + ")");
      }
      EXPECT_EQ(list.items, c.after);
      EXPECT_EQ((w.*side.otherList).items, c.before);
      EXPECT_EQ(w.journal, expected);
    }
  }
}

struct ClearCase {
  const char* button;
  void (Form1::*click)();
  std::vector<std::string> boxes;  // in the order the button empties them
};

const ClearCase kClearCases[] = {
    {"Command12", &Form1::Command12_Click,
     {"Text2", "Text3", "Text4", "Text5", "Text6", "Text13", "Text14", "Text18"}},
    {"Command24", &Form1::Command24_Click,
     {"Text7", "Text8", "Text9", "Text10", "Text15", "Text16", "Text17"}},
};

TEST(CollectionButtons, ClearEmptiesExactlyItsBoxesInOrder) {
  for (const ClearCase& c : kClearCases) {
    SCOPED_TRACE(c.button);
    CollectionWindow w;
    // Every box holds text of its own (Text18 its design text), and both
    // lists hold a selected entry, so anything touched by mistake shows.
    std::map<std::string, FakeTextBox*> all = AllBoxes(w);
    for (auto& [name, box] : all) {
      if (name != "Text18") box->text = "was " + name;
    }
    for (FakeListBox* list : {&w.List1, &w.List2}) {
      list->items = {"kept"};
      list->selected = 0;
    }

    (w.form1.*c.click)();

    Journal expected;
    for (const std::string& name : c.boxes) expected.push_back(name + ".Text=");
    EXPECT_EQ(w.journal, expected);
    for (auto& [name, box] : all) {
      const bool cleared = std::find(c.boxes.begin(), c.boxes.end(), name) != c.boxes.end();
      const std::string before = name == "Text18" ? "Text18" : "was " + name;
      EXPECT_EQ(box->text, cleared ? "" : before) << name;
    }
    for (FakeListBox* list : {&w.List1, &w.List2}) {
      EXPECT_EQ(list->items, std::vector<std::string>{"kept"});
      EXPECT_EQ(list->selected, 0);
    }
  }
}

struct FailureCase {
  const char* what;
  std::function<void(CollectionWindow&)> arrange;
  void (Form1::*click)();
  Journal journal;  // the calls made up to and including the failing one
};

const FailureCase kFailureCases[] = {
    {"ADD whose entry box cannot be read", [](CollectionWindow& w) { w.Text11.failing = true; },
     &Form1::Command14_Click, {"Text11.Text"}},
    {"ADD that the list refuses",
     [](CollectionWindow& w) {
       w.Text12.text = "x";
       w.List2.failOn = FakeListBox::FailOn::AddItem;
     },
     &Form1::Command20_Click, {"Text12.Text", "List2.AddItem(x)"}},
    {"DELETE whose selection cannot be read",
     [](CollectionWindow& w) {
       w.List1.items = {"a"};
       w.List1.selected = 0;
       w.List1.failOn = FakeListBox::FailOn::ListIndex;
     },
     &Form1::Command15_Click, {"List1.ListIndex"}},
    {"DELETE that the list refuses",
     [](CollectionWindow& w) {
       w.List2.items = {"a", "b"};
       w.List2.selected = 1;
       w.List2.failOn = FakeListBox::FailOn::RemoveItem;
     },
     &Form1::Command23_Click, {"List2.ListIndex", "List2.RemoveItem(1)"}},
    {"page 7's CLEAR stops at the box that fails", [](CollectionWindow& w) { w.Text4.failing = true; },
     &Form1::Command12_Click, {"Text2.Text=", "Text3.Text=", "Text4.Text="}},
    {"page 6's CLEAR stops at the box that fails", [](CollectionWindow& w) { w.Text10.failing = true; },
     &Form1::Command24_Click, {"Text7.Text=", "Text8.Text=", "Text9.Text=", "Text10.Text="}},
};

// These handlers suppress nothing: the first failing step ends the click
// and its error reaches the caller.
TEST(CollectionButtons, AFailingStepIsNotSuppressed) {
  for (const FailureCase& c : kFailureCases) {
    SCOPED_TRACE(c.what);
    CollectionWindow w;
    c.arrange(w);
    const std::vector<std::string> list1 = w.List1.items, list2 = w.List2.items;

    EXPECT_THROW((w.form1.*c.click)(), platform::PlatformError);

    EXPECT_EQ(w.journal, c.journal);
    EXPECT_EQ(w.List1.items, list1);
    EXPECT_EQ(w.List2.items, list2);
  }
}

}  // namespace
}  // namespace lumarest::collection_testing
