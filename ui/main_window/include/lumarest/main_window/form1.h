// Form1: the window's event handlers, one method per handled event.
//
// Form1 holds the ports of the controls its handlers touch, as the window
// holds its controls, and nothing else: no handler keeps anything from one
// call to the next. Each handler is a few lines that hand over to the layer
// that owns the behaviour (start-up, layout, browsing, collection pages).
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "lumarest/browse/browsing.h"
#include "lumarest/collection/collection.h"
#include "lumarest/platform/ports.h"

namespace lumarest::main_window {

struct Form1Ports {
  platform::FormWindow& form;
  platform::TabControl& SSTab1;
  platform::BrowserArray& WebBrowser1;
  platform::AddressBox& Combo1;
  platform::StatusBar& StatusBar1;
  collection::CollectionControls collection;
};

class Form1 {
 public:
  Form1(const Form1Ports& controls, std::string_view siteBaseAddress);
  Form1(const Form1&) = delete;
  Form1& operator=(const Form1&) = delete;

  void Form_Load();
  void Form_Resize();

  void Command1_Click();   // Back
  void Command16_Click();  // Forward
  void Command17_Click();  // Stop
  void Command18_Click();  // Refresh
  void Command19_Click();  // Print

  void Combo1_KeyDown(std::int16_t& KeyCode, std::int16_t& Shift);
  void Command22_Click();  // Go

  void WebBrowser1_StatusTextChange(std::int16_t Index, const std::string& Text);
  void WebBrowser1_ProgressChange(std::int16_t Index, std::int32_t Progress, std::int32_t ProgressMax);

  void Command14_Click();  // ADD to the trade list
  void Command15_Click();  // DELETE from the trade list
  void Command20_Click();  // ADD to the wish list
  void Command23_Click();  // DELETE from the wish list
  void Command12_Click();  // CLEAR the card-entry boxes
  void Command24_Click();  // CLEAR the price boxes

 private:
  Form1Ports controls_;
  browse::BrowsingControls browsing_;
  std::string siteBaseAddress_;
};

}  // namespace lumarest::main_window
