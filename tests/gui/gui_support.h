// Support for the GUI tests: the real toolkit under Xvfb, a window over an
// in-process loopback site, and bounded waits on real events.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtkmm.h>
#include <webkit/webkit.h>

#include "lumarest/gtk/form1_window.h"
#include "site_server.h"

namespace lumarest::testing {

using namespace std::chrono_literals;

// Runs the main loop until the condition holds or the time is up; returns
// whether it holds. Never sleeps a fixed time: it wakes on every event.
bool WaitFor(const std::function<bool()>& condition, std::chrono::milliseconds timeout = 60s);

// Runs the main loop until nothing is pending (bounded).
void Settle();

// A window over a fresh loopback site, shown and with its start pages
// loaded (or failed).
class WindowFixture {
 public:
  explicit WindowFixture(bool siteUp = true);
  ~WindowFixture();

  site::SiteServer& site() { return *site_; }
  gtk::Form1Window& window() { return *window_; }
  gtk::ControlSet& controls() { return window_->controls(); }
  WebKitWebView* view(int index) { return controls().browser(index).view(); }
  std::string uri(int index);

  // Waits until view index has finished loading the page at path.
  bool WaitForPage(int index, const std::string& path, std::chrono::milliseconds timeout = 60s);
  // Waits until no view is loading.
  bool WaitUntilIdle(std::chrono::milliseconds timeout = 60s);
  void SelectPage(int page) { controls().SSTab1().notebook().set_current_page(page); }
  void Click(const char* button) { g_signal_emit_by_name(controls().button(button).gobj(), "clicked"); }
  // How often the site was asked for path.
  int Requests(const std::string& path) const;

 private:
  std::unique_ptr<site::SiteServer> site_;
  gtk::Form1Window* window_ = nullptr;
};

// Resizes a shown toplevel as a user dragging its border would: through the
// X server, since GTK 4 offers no resize of a mapped window. width and
// height are the surface's; waits until it has them.
bool ResizeWindow(Gtk::Window& window, int width, int height);

// True when the main loop still answers: an idle callback runs promptly.
bool Responsive();

// Runs script in the page of view and returns its result as a string, or
// nothing when it failed or the page did not answer in time.
std::optional<std::string> RunScript(WebKitWebView* view, const std::string& script);

// The X window of a shown toplevel, for commands sent through the X server.
unsigned long WindowXid(Gtk::Window& window);

// Runs xdotool with args (real input through the X server), bounded by
// coreutils' timeout; true when it ran and succeeded. A failure is also
// reported to the running test.
bool Xdotool(const std::vector<std::string>& args);

// Serves body at path on the site, with the given content type.
void AddPage(site::SiteServer& site, const char* path, std::string body, const char* type = "text/html");

// The base address of a closed loopback port: a site that is down.
std::string ClosedPortAddress();

}  // namespace lumarest::testing
