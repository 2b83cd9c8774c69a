// Support for the GUI tests: the real toolkit under Xvfb, a window over an
// in-process loopback site, and bounded waits on real events.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <gtkmm.h>
#include <libsoup/soup.h>
#include <webkit/webkit.h>

#include "lumarest/gtk/form1_window.h"
#include "lumarest/platform/timings.h"
#include "site_server.h"

namespace lumarest::testing {

using namespace std::chrono_literals;

// Runs the main loop until the condition holds or the time is up; returns
// whether it holds. Never sleeps a fixed time: it wakes on every event.
bool WaitFor(const std::function<bool()>& condition, std::chrono::milliseconds timeout = 60s);

// Runs the main loop until nothing is pending (bounded).
void Settle();

// The program's waits in the GUI tests' windows: the user's, but shorter
// where a longer wait would only cost a test time. Stop's grace, the
// responsiveness watch's waits and a gesture's lifetime stay the user's:
// shorter, they would end a slow page's process, say a slow page is not
// responding, or refuse what a click asked for, on a busy machine; the tests
// about them choose values of their own.
platform::Timings TestTimings();

// The start pages of the three visible views, in tab order.
inline const char* const kStartPaths[] = {"/", "/om.htm", "/tv.htm"};

// A window over a fresh loopback site (or over a closed port, when siteUp
// is false), shown at once; its start pages load as the main loop runs. It
// waits as timings say.
class WindowFixture {
 public:
  explicit WindowFixture(bool siteUp = true, const platform::Timings& timings = TestTimings());
  // A window over the site at base, which the fixture does not serve, not
  // yet shown: a test can watch the views before the main loop runs.
  explicit WindowFixture(const std::string& base, const platform::Timings& timings = TestTimings());
  ~WindowFixture();
  WindowFixture(const WindowFixture&) = delete;
  WindowFixture& operator=(const WindowFixture&) = delete;

  // Shows the window and waits until it is mapped.
  bool Show();
  // The site the fixture serves; only for the first constructor.
  site::SiteServer& site() { return *site_; }
  gtk::Form1Window& window() { return *window_; }
  gtk::ControlSet& controls() { return window_->controls(); }
  WebKitWebView* view(int index) { return controls().browser(index).view(); }
  std::string uri(int index);

  // Waits until view index has finished loading the page at path.
  bool WaitForPage(int index, const std::string& path, std::chrono::milliseconds timeout = 60s);
  // Waits until no view is loading.
  bool WaitUntilIdle(std::chrono::milliseconds timeout = 60s);
  // Waits until the three visible views show their start pages and no view
  // is loading; a view that never does is reported to the running test.
  bool WaitForStartPages();
  void SelectPage(int page) { controls().SSTab1().notebook().set_current_page(page); }
  void Click(const char* button) { g_signal_emit_by_name(controls().button(button).gobj(), "clicked"); }
  // How often the site was asked for path.
  int Requests(const std::string& path) const;

 private:
  std::unique_ptr<site::SiteServer> site_;
  std::string base_;  // the address of the site the views show
  // What the stores' preparation tells the user, as main gives the
  // program's window: the first window of a test process shows it.
  gtk::StoreNotices storeNotices_;
  gtk::Form1Window* window_ = nullptr;
};

// The title of the page view shows, or "" while it has none.
std::string Title(WebKitWebView* view);

// Waits until view shows a page of that title: the engine reports the title
// apart from the load, sometimes after the load has finished.
bool WaitForTitle(WebKitWebView* view, const std::string& title,
                  std::chrono::milliseconds timeout = std::chrono::seconds(20));

// Every text the status bar's panel shows while this lives, however
// briefly: texts of several tabs come in the engine's order, one after the
// other, and the last is not always the one a test looks for.
class ShownStatusTexts {
 public:
  explicit ShownStatusTexts(gtk::ControlSet& controls);
  ~ShownStatusTexts();
  ShownStatusTexts(const ShownStatusTexts&) = delete;
  ShownStatusTexts& operator=(const ShownStatusTexts&) = delete;
  const std::vector<std::string>& texts() const { return texts_; }
  bool shown(const std::string& text) const;

 private:
  GtkWidget* panel_;
  gulong handler_ = 0;
  std::vector<std::string> texts_;
};

// Whether GTK's file chooser shows its folder in its path bar, as a user
// sees it before pressing one of its buttons. The bar shows the root folder
// first, then reads the chooser's folder and its parents one after another;
// GTK 4.18 logs a critical when the chooser goes halfway through (the bar's
// way out of a cancelled read removes its buttons from a box already
// gone). A test that answers or closes the chooser waits for this first.
bool ChooserShowsItsFolder(GtkWidget* chooser);

// The text of the page view shows (its body's innerText), or nothing when
// the page did not answer.
std::optional<std::string> PageText(WebKitWebView* view);

// A page of a server that never answers: each request is held until this
// object goes, and then gets an empty answer if its client is still there,
// so that no connection is left waiting on a handler that is gone. A paused
// request does not watch its connection, so a client that gives up is
// noticed only when the request is let go.
class HangingPage {
 public:
  HangingPage(SoupServer* server, const char* path);
  ~HangingPage();
  HangingPage(const HangingPage&) = delete;
  HangingPage& operator=(const HangingPage&) = delete;

 private:
  static void Hold(SoupServer*, SoupServerMessage* message, const char*, GHashTable*, gpointer data);

  SoupServer* server_;
  std::string path_;
  std::vector<SoupServerMessage*> held_;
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

// What a window drew, as 8-bit sRGB pixels, read back from the renderer.
// Pixels are addressed in the window's own coordinates (those of
// gtk_widget_compute_bounds relative to the window), which start inside the
// margin GTK keeps around a window it decorates itself.
struct DrawnPixel {
  int red = 0, green = 0, blue = 0;
};
class Drawing {
 public:
  Drawing(int left, int top, int width, int height, std::vector<std::uint32_t> argb)
      : left_(left), top_(top), width_(width), height_(height), argb_(std::move(argb)) {}
  // The drawn area, in the window's coordinates.
  int left() const { return left_; }
  int top() const { return top_; }
  int right() const { return left_ + width_; }
  int bottom() const { return top_ + height_; }
  DrawnPixel at(int x, int y) const;
  // Writes the drawing to a PNG file, for a person to look at.
  bool SavePng(const std::string& path) const;

 private:
  int left_, top_, width_, height_;
  std::vector<std::uint32_t> argb_;  // cairo's ARGB32, one word a pixel
};

// Renders a shown toplevel as it looks now, after waiting (bounded) for it
// to draw a frame, so that a change of style has reached the screen.
// Nothing when the window has no renderer or did not draw.
std::optional<Drawing> DrawWindow(Gtk::Window& window);

// Waits (bounded) until the window has drawn two more frames.
bool WaitForFrames(Gtk::Window& window);

// Serves body at path on the site, with the given content type.
void AddPage(site::SiteServer& site, const char* path, std::string body, const char* type = "text/html");

// The base address of a closed loopback port: a site that is down.
std::string ClosedPortAddress();

// A stand-in for the user's default web browser, made the handler of http
// addresses in this process's own XDG folders: each address it is given
// becomes a line of the file whose path it returns, empty at first.
std::filesystem::path StandInDefaultBrowser();
// The addresses handed to that stand-in so far, in order.
std::vector<std::string> HandedToDefaultBrowser(const std::filesystem::path& log);

// A window whose three start pages have loaded, with nothing loading. The
// pointer stays where an earlier test left it, perhaps over a link of the
// page this window opens with: it is parked in the screen's far corner,
// outside the window, before the window appears (real X input).
class StartedWindowTest : public ::testing::Test {
 protected:
  explicit StartedWindowTest(const platform::Timings& timings = TestTimings()) : fixture(true, timings) {}
  void SetUp() override;
  std::string Address(const std::string& path) { return fixture.site().base_address() + path; }

  bool pointerParked_ = Xdotool({"mousemove", "1279", "1023"});
  WindowFixture fixture;
};

}  // namespace lumarest::testing
