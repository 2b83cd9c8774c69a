// ApplyToActiveBrowser: the one way every browsing handler reaches a browser.
//
// The active browser is the element of WebBrowser1 whose index equals the
// selected page of SSTab1; it exists only while that page is 0 to 4. The
// rule makes five independent tests, one per index, and reads the selected
// page afresh for each, so a selection change while the body runs reaches
// a browser of a higher index within the same call. Once a test has matched,
// error suppression is on: any platform step that fails from then on
// (a body, a later read of the selection) is skipped without a trace and the
// series goes on. Before the first match nothing is suppressed.
#pragma once

#include <cstdint>

#include "lumarest/platform/ports.h"

namespace lumarest::browse {

template <typename Body>
void ApplyToActiveBrowser(const platform::TabControl& SSTab1, platform::BrowserArray& WebBrowser1,
                          Body&& body) {
  bool suppressing = false;
  for (std::int16_t i = 0; i < platform::kBrowserCount; ++i) {
    try {
      if (SSTab1.Tab() == i) {
        platform::Browser& active = WebBrowser1.Item(i);
        suppressing = true;
        body(active);
      }
    } catch (const platform::PlatformError&) {
      if (!suppressing) throw;
      // Suppressed: the failed step is skipped and the next test follows.
    }
  }
}

}  // namespace lumarest::browse
