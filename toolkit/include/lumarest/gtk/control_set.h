// ControlSet: the window's controls, built from its description table.
//
// Every row of the table becomes one widget in its parent (the form's
// layout, a page of SSTab1, or a frame), at its rectangle and with its
// texts, tool tip, colours and tab order. The set owns the ports the
// handlers reach the controls through, and finds any control by name and
// element index. Its browsers wait as the window's timings say.
#pragma once

#include <array>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include <gtkmm.h>

#include "lumarest/gtk/collection_widgets.h"
#include "lumarest/gtk/placed_layout.h"
#include "lumarest/gtk/simple_controls.h"
#include "lumarest/gtk/tab_control.h"
#include "lumarest/gtk/web_browser.h"
#include "lumarest/main_window/description.h"
#include "lumarest/platform/ports.h"
#include "lumarest/platform/timings.h"

namespace lumarest::gtk {

// A view of the window's kind: in the shared network session, a web
// process of its own, a group for screen readers. The caller owns the
// reference.
WebKitWebView* NewBrowserView(const platform::Timings& timings);

class ControlSet : public platform::BrowserArray {
 public:
  // homeView, made with NewBrowserView before the rest of the window, becomes
  // WebBrowser1(0); the set takes over the caller's reference.
  ControlSet(PlacedLayout& form, WebKitWebView* homeView, const std::string& siteBaseAddress,
             const BrowserEvents& events, const platform::Timings& timings);
  ~ControlSet() override;

  Gtk::Widget& widget(std::string_view name, int index = main_window::kNoIndex) const;
  Gtk::Button& button(std::string_view name) const;
  TabControlWidget& SSTab1() const { return *tabs_; }
  WebBrowserControl& browser(int index) const;
  AddressBoxControl& Combo1() const { return *addressBox_; }
  StatusBarControl& StatusBar1() const { return *statusBar_; }
  TextBoxControl& text_box(std::string_view name) const;
  ListBoxControl& list_box(std::string_view name) const;
  DropDownListControl& drop_down_list(std::string_view name) const;

  platform::Browser& Item(std::int16_t index) override;

  // Lets the loads of views 1 to 4 go; the window calls it once it has
  // drawn its first frame (start_gate.h).
  void open_start_gate() { startGate_.open(); }

 private:
  using Key = std::pair<std::string, int>;
  void build(const main_window::ControlDescription& control);
  Gtk::Widget& make(const main_window::ControlDescription& control);
  void name_for_screen_readers(const main_window::ControlDescription& control, Gtk::Widget& widget);
  PlacedLayout& parent_layout(const main_window::ControlDescription& control);
  void add_browser(const main_window::ControlDescription& control);

  PlacedLayout& form_;
  std::string siteBaseAddress_;
  BrowserEvents events_;
  platform::Timings timings_;
  std::map<Key, Gtk::Widget*> widgets_;
  std::map<std::string, PlacedLayout*, std::less<>> frames_;
  std::unique_ptr<TabControlWidget> tabs_;
  std::unique_ptr<AddressBoxControl> addressBox_;
  std::unique_ptr<StatusBarControl> statusBar_;
  WebKitWebView* firstView_ = nullptr;  // WebBrowser1(0), made before the set
  // Holds the loads of every view but the first, whose tab is the one
  // shown at start; it outlives the browsers.
  StartGate startGate_;
  std::array<std::unique_ptr<WebBrowserControl>, platform::kBrowserCount> browsers_;
  std::map<std::string, std::unique_ptr<TextBoxControl>, std::less<>> textBoxes_;
  std::map<std::string, std::unique_ptr<ListBoxControl>, std::less<>> listBoxes_;
  std::vector<std::unique_ptr<ListViewControl>> listViews_;
  std::map<std::string, std::unique_ptr<DropDownListControl>, std::less<>> dropDownLists_;
};

// The style sheet of the window: compact controls that fit their design
// heights, and the colours and heading font of the description table.
//
// The table's colours were chosen for a light window, and they stay what
// the table says in a dark one too. A control with a face colour of its own
// therefore also has a text colour of its own (the table's, or black where
// it gives none), never the theme's, which a dark theme makes light.
std::string WindowStyleSheet();

// What the window adds in a dark theme: the headings' dark blue is kept,
// on a light plate of their own, since on the dark page it would not read.
std::string DarkStyleSheet();

}  // namespace lumarest::gtk
