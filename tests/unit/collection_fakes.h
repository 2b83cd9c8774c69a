// Hand-written fakes of the ports the collection-page buttons reach: a
// sorted list box (the text box is fakes.h's), and the browsing side of the
// window, which those buttons must not touch. Every call, reads included,
// is written to one shared journal, so a test sees exactly which controls a
// handler touched and in which order.
#pragma once

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <string>
#include <vector>

#include "fakes.h"
#include "lumarest/platform/ports.h"

namespace lumarest::collection_testing {

using testing::FakeAddressBox;
using testing::FakeTextBox;
using testing::Journal;

// The case-insensitive order a sorted list box keeps. The empty string
// comes before every string with text.
inline bool ListBoxLess(const std::string& a, const std::string& b) {
  return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) < std::tolower(static_cast<unsigned char>(y));
  });
}

class FakeListBox : public platform::ListBox {
 public:
  enum class FailOn : std::uint8_t { Nothing, AddItem, ListIndex, RemoveItem };

  FakeListBox(Journal& journal, std::string name) : journal_(journal), name_(std::move(name)) {}

  // Like a sorted list box, a new item goes after the items equal to it.
  void AddItem(const std::string& item) override {
    record("AddItem(" + item + ")", FailOn::AddItem);
    items.insert(std::upper_bound(items.begin(), items.end(), item, ListBoxLess), item);
  }

  std::int16_t ListIndex() const override {
    record("ListIndex", FailOn::ListIndex);
    return selected;
  }

  // Removing an item leaves nothing selected, as a list box does.
  void RemoveItem(std::int16_t index) override {
    record("RemoveItem(" + std::to_string(index) + ")", FailOn::RemoveItem);
    if (index < 0 || static_cast<std::size_t>(index) >= items.size()) {
      throw platform::PlatformError("invalid list index " + std::to_string(index));
    }
    items.erase(items.begin() + index);
    selected = -1;
  }

  std::vector<std::string> items;  // kept in sorted order by AddItem
  std::int16_t selected = -1;
  FailOn failOn = FailOn::Nothing;

 private:
  void record(const std::string& call, FailOn operation) const {
    journal_.push_back(name_ + "." + call);
    if (failOn == operation) throw platform::PlatformError(name_ + "." + call + " failed");
  }

  Journal& journal_;
  std::string name_;
};

// The browsing side of the window, which no collection-page button may
// touch. Every call is journalled like the calls of the fakes above, so an
// unexpected one shows up in the journal a test compares.
class UntouchableForm : public platform::FormWindow {
 public:
  explicit UntouchableForm(Journal& journal) : journal_(journal) {}
  float Width() const override { journal_.push_back("Form1.Width"); return 0; }
  float Height() const override { journal_.push_back("Form1.Height"); return 0; }

 private:
  Journal& journal_;
};

class UntouchableTabControl : public platform::TabControl {
 public:
  explicit UntouchableTabControl(Journal& journal) : journal_(journal) {}
  std::int16_t Tab() const override { journal_.push_back("SSTab1.Tab"); return 5; }
  void SetTabCaption(std::int16_t, const std::string&) override { journal_.push_back("SSTab1.TabCaption"); }
  void SetTabVisible(std::int16_t, bool) override { journal_.push_back("SSTab1.TabVisible"); }
  void SetWidth(float) override { journal_.push_back("SSTab1.Width"); }
  void SetHeight(float) override { journal_.push_back("SSTab1.Height"); }

 private:
  Journal& journal_;
};

// It has no elements to hand out: asking for one is journalled and fails.
class UntouchableBrowserArray : public platform::BrowserArray {
 public:
  explicit UntouchableBrowserArray(Journal& journal) : journal_(journal) {}
  platform::Browser& Item(std::int16_t index) override {
    journal_.push_back("WebBrowser1(" + std::to_string(index) + ")");
    throw platform::PlatformError("no browser in this test");
  }

 private:
  Journal& journal_;
};

class UntouchableStatusBar : public platform::StatusBar {
 public:
  explicit UntouchableStatusBar(Journal& journal) : journal_(journal) {}
  void SetPanelText(int, const std::string&) override { journal_.push_back("StatusBar1.Panels"); }

 private:
  Journal& journal_;
};

// The four browsing controls of the window, none to be touched.
struct UntouchableBrowsing {
  explicit UntouchableBrowsing(Journal& journal)
      : form{journal}, SSTab1{journal}, WebBrowser1{journal}, StatusBar1{journal} {}
  UntouchableForm form;
  UntouchableTabControl SSTab1;
  UntouchableBrowserArray WebBrowser1;
  UntouchableStatusBar StatusBar1;
};

}  // namespace lumarest::collection_testing
