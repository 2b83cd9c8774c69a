// Form1's Load handler: the only code that runs before the user can act.
//
// It renames page 0 to "Home", hides pages 3 to 8 one by one, and starts the
// three visible browsers loading their start pages. It suppresses nothing:
// the first step that fails stops the handler, and the error that reaches
// the caller names the step.
#pragma once

#include <string_view>

#include "lumarest/platform/ports.h"

namespace lumarest::main_window {

inline constexpr std::string_view kHomeCaption = "Home";

// The start page of each visible browser, appended unchanged to the site's
// base address.
inline constexpr std::string_view kStartPaths[] = {"/", "/om.htm", "/tv.htm"};

void Form1_Load(platform::TabControl& SSTab1, platform::BrowserArray& WebBrowser1,
                std::string_view siteBaseAddress);

}  // namespace lumarest::main_window
