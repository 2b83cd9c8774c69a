// The browsing handlers; see browsing.h.
#include "lumarest/browse/browsing.h"

#include <utility>

#include "lumarest/browse/active_browser.h"

namespace lumarest::browse {
namespace {

template <typename Body>
void OnActiveBrowser(const BrowsingControls& controls, Body&& body) {
  ApplyToActiveBrowser(controls.SSTab1, controls.WebBrowser1, std::forward<Body>(body));
}

// Reading the box and requesting the navigation form one step. The user's
// edit ends first, whatever becomes of the navigation.
void NavigateToAddressBoxText(const BrowsingControls& controls, platform::Browser& browser) {
  controls.Combo1.EndUserEdit();
  browser.Navigate(controls.Combo1.Text());
}

}  // namespace

void RunToolbarCommand(const BrowsingControls& controls, ToolbarCommand command) {
  OnActiveBrowser(controls, [command](platform::Browser& browser) {
    switch (command) {
      case ToolbarCommand::Back: browser.GoBack(); break;
      case ToolbarCommand::Forward: browser.GoForward(); break;
      case ToolbarCommand::Stop: browser.Stop(); break;
      case ToolbarCommand::Refresh: browser.Refresh(); break;
      case ToolbarCommand::Print:
        browser.ExecWB(platform::OLECMDID_PRINT, platform::OLECMDEXECOPT_PROMPTUSER);
        break;
    }
  });
}

void AddressBoxKeyDown(const BrowsingControls& controls, std::int16_t& KeyCode, std::int16_t& /*Shift*/) {
  OnActiveBrowser(controls, [&](platform::Browser& browser) {
    if (KeyCode != kEnterKeyCode) return;
    NavigateToAddressBoxText(controls, browser);
  });
}

void GoButtonClick(const BrowsingControls& controls) {
  OnActiveBrowser(controls,
                  [&](platform::Browser& browser) { NavigateToAddressBoxText(controls, browser); });
}

void StatusTextChange(const BrowsingControls& controls, std::int16_t /*Index*/, const std::string& Text) {
  // The rule is only a gate here: the status text of any browser, selected
  // or not, reaches the panel while some browser is active.
  OnActiveBrowser(controls, [&](platform::Browser&) { controls.StatusBar1.SetPanelText(1, Text); });
}

void ProgressChange(const BrowsingControls& controls, std::int16_t /*Index*/, std::int32_t /*Progress*/,
                    std::int32_t /*ProgressMax*/) {
  OnActiveBrowser(controls, [&](platform::Browser& browser) {
    if (controls.Combo1.UserIsEditing()) return;
    controls.Combo1.SetText(browser.LocationURL());
  });
}

}  // namespace lumarest::browse
