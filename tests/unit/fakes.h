// Hand-written fakes of the browsing ports. Every call is written to one
// shared journal, so a test can check the exact sequence of platform calls
// a handler makes across controls.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "lumarest/platform/ports.h"

namespace lumarest::testing {

using Journal = std::vector<std::string>;

class FakeSizable : public virtual platform::Sizable {
 public:
  FakeSizable(Journal& journal, std::string name) : journal_(journal), name_(std::move(name)) {}
  void SetWidth(float twips) override { record("Width", twips); width = twips; }
  void SetHeight(float twips) override { record("Height", twips); height = twips; }
  float width = -1, height = -1;

 protected:
  void record(const std::string& property, float value) {
    journal_.push_back(name_ + "." + property + "=" + std::to_string(value));
  }
  Journal& journal_;
  std::string name_;
};

class FakeBrowser : public platform::Browser, public FakeSizable {
 public:
  FakeBrowser(Journal& journal, int index)
      : FakeSizable(journal, "WebBrowser1(" + std::to_string(index) + ")") {}

  void Navigate(const std::string& url) override { call("Navigate(" + url + ")"); }
  void GoBack() override { call("GoBack"); }
  void GoForward() override { call("GoForward"); }
  void Stop() override { call("Stop"); }
  void Refresh() override { call("Refresh"); }
  void ExecWB(std::int32_t cmdID, std::int32_t opt) override {
    call("ExecWB(" + std::to_string(cmdID) + "," + std::to_string(opt) + ")");
  }
  std::string LocationURL() const override {
    const_cast<FakeBrowser*>(this)->call("LocationURL");
    return location;
  }

  std::string location;
  bool failing = false;              // every call throws PlatformError
  std::function<void()> duringCall;  // runs inside each call (e.g. to change the tab)

 private:
  void call(const std::string& what) {
    journal_.push_back(name_ + "." + what);
    if (duringCall) duringCall();
    if (failing) throw platform::PlatformError(what + " failed");
  }
};

class FakeTabControl : public platform::TabControl, public FakeSizable {
 public:
  explicit FakeTabControl(Journal& journal) : FakeSizable(journal, "SSTab1") {}
  std::int16_t Tab() const override {
    ++reads;
    if (failingReads) throw platform::PlatformError("Tab unreadable");
    return selected;
  }
  void SetTabCaption(std::int16_t page, const std::string& caption) override {
    journal_.push_back("SSTab1.TabCaption(" + std::to_string(page) + ")=" + caption);
    if (page == failOnPage) throw platform::PlatformError("refused");
  }
  void SetTabVisible(std::int16_t page, bool visible) override {
    journal_.push_back("SSTab1.TabVisible(" + std::to_string(page) + ")=" + (visible ? "true" : "false"));
    if (page == failOnPage) throw platform::PlatformError("refused");
  }
  std::int16_t selected = 0;
  mutable int reads = 0;
  bool failingReads = false;
  int failOnPage = -1;
};

class FakeBrowserArray : public platform::BrowserArray {
 public:
  explicit FakeBrowserArray(Journal& journal)
      : elements{FakeBrowser(journal, 0), FakeBrowser(journal, 1), FakeBrowser(journal, 2),
                 FakeBrowser(journal, 3), FakeBrowser(journal, 4)} {}
  platform::Browser& Item(std::int16_t index) override {
    if (index < 0 || index >= platform::kBrowserCount || index == missing) {
      throw platform::PlatformError("no element");
    }
    return elements[static_cast<std::size_t>(index)];
  }
  std::array<FakeBrowser, platform::kBrowserCount> elements;
  int missing = -1;
};

// A text box. Reads are journalled too, so a test sees when a handler
// looked at a box it had no business reading.
class FakeTextBox : public virtual platform::TextBox {
 public:
  FakeTextBox(Journal& journal, std::string name, std::string initial = {})
      : text(std::move(initial)), journal_(journal), name_(std::move(name)) {}
  std::string Text() const override {
    journal_.push_back(name_ + ".Text");
    if (failing) throw platform::PlatformError(name_ + " unreadable");
    return text;
  }
  void SetText(const std::string& value) override {
    journal_.push_back(name_ + ".Text=" + value);
    if (failing) throw platform::PlatformError(name_ + " refused its text");
    text = value;
  }

  std::string text;
  bool failing = false;  // every call throws PlatformError

 private:
  Journal& journal_;
  std::string name_;
};

// The address box: a text box that knows whether the user is editing it.
class FakeAddressBox : public FakeTextBox, public platform::AddressBox {
 public:
  using FakeTextBox::FakeTextBox;
  // Not journalled: the journal is the browsers' and the panels' calls.
  bool UserIsEditing() const override { return editing; }
  void EndUserEdit() override {
    editing = false;
    ++editsEnded;
  }

  bool editing = false;
  int editsEnded = 0;
};

class FakeStatusBar : public platform::StatusBar {
 public:
  explicit FakeStatusBar(Journal& journal) : journal_(journal) {}
  void SetPanelText(int item, const std::string& value) override {
    journal_.push_back("StatusBar1.Panels(" + std::to_string(item) + ").Text=" + value);
    if (failing) throw platform::PlatformError("no panel");
    text = value;
  }
  std::string text = "(untouched)";
  bool failing = false;

 private:
  Journal& journal_;
};

class FakeForm : public platform::FormWindow {
 public:
  float Width() const override { return width; }
  float Height() const override { return height; }
  float width = 0, height = 0;
};

}  // namespace lumarest::testing
