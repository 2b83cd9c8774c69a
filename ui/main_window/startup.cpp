// The Load handler; see startup.h.
#include "lumarest/main_window/startup.h"

#include <cstdint>
#include <string>

namespace lumarest::main_window {
namespace {

constexpr std::int16_t kFirstHiddenPage = 3;
constexpr std::int16_t kLastPage = 8;

// Runs one step; a failure leaves with the step's name in front of the
// platform's reason, so the user is told what could not be done.
template <typename Step>
void RunStep(const std::string& what, Step&& step) {
  try {
    step();
  } catch (const platform::PlatformError& error) {
    throw platform::PlatformError(what + ": " + error.what());
  }
}

}  // namespace

void Form1_Load(platform::TabControl& SSTab1, platform::BrowserArray& WebBrowser1,
                std::string_view siteBaseAddress) {
  RunStep("Naming tab page 0", [&] { SSTab1.SetTabCaption(0, std::string(kHomeCaption)); });
  for (std::int16_t page = kFirstHiddenPage; page <= kLastPage; ++page) {
    RunStep("Hiding tab page " + std::to_string(page), [&] { SSTab1.SetTabVisible(page, false); });
  }
  std::int16_t index = 0;
  for (const std::string_view path : kStartPaths) {
    const std::string address = std::string(siteBaseAddress) + std::string(path);
    RunStep("Opening " + address + " in browser " + std::to_string(index),
            [&] { WebBrowser1.Item(index).Navigate(address); });
    ++index;
  }
}

}  // namespace lumarest::main_window
