// The browsing handlers: the toolbar, the address box with its Go button,
// and the two browser events. Each is ApplyToActiveBrowser with a body of
// one step; none keeps anything from one call to the next.
#pragma once

#include <cstdint>
#include <string>

#include "lumarest/platform/ports.h"

namespace lumarest::browse {

// The controls the browsing handlers touch.
struct BrowsingControls {
  const platform::TabControl& SSTab1;
  platform::BrowserArray& WebBrowser1;
  platform::AddressBox& Combo1;
  platform::StatusBar& StatusBar1;
};

enum class ToolbarCommand : std::uint8_t { Back, Forward, Stop, Refresh, Print };

// A click of one of the five navigation buttons.
void RunToolbarCommand(const BrowsingControls& controls, ToolbarCommand command);

inline constexpr std::int16_t kEnterKeyCode = 13;

// Combo1's KeyDown: Enter, with or without Shift, Ctrl or Alt, loads the
// box's text unchanged in the active browser and ends the user's edit of
// it. KeyCode and Shift are left as they came, so the box goes on with its
// own handling of the key.
void AddressBoxKeyDown(const BrowsingControls& controls, std::int16_t& KeyCode, std::int16_t& Shift);

// Command22's Click: loads the box's text unchanged in the active browser
// and ends the user's edit of it.
void GoButtonClick(const BrowsingControls& controls);

// StatusTextChange of any element: the text goes to panel 1 of StatusBar1.
void StatusTextChange(const BrowsingControls& controls, std::int16_t Index, const std::string& Text);

// ProgressChange of any element: Combo1 shows the active browser's
// location, except while the user is editing the box's text: what the user
// types is never thrown away by a page that is loading, in whichever tab.
// Leaving the box, Enter and Go end the edit.
void ProgressChange(const BrowsingControls& controls, std::int16_t Index, std::int32_t Progress,
                    std::int32_t ProgressMax);

}  // namespace lumarest::browse
