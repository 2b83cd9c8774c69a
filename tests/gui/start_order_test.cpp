// The order in which the start pages go to the engine: the Home tab's page
// first, as its view is made, the other two once the window has drawn its
// first frame; and the application's start, whether its window can be made
// or not.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <stdexcept>
#include <string>
#include <vector>

#include "gui_support.h"
#include "lumarest/gtk/application_start.h"
#include "lumarest/gtk/start_gate.h"
#include "lumarest/gtk/startup_marks.h"

namespace lumarest::testing {
namespace {

TEST(StartGate, HoldsLoadsInOrderUntilOpenedAndThenPassesThemAtOnce) {
  gtk::StartGate gate;
  std::vector<std::string> ran;
  const int a = 0, b = 0, c = 0;
  gate.pass(&a, [&] { ran.push_back("a1"); });
  gate.pass(&b, [&] { ran.push_back("b"); });
  gate.pass(&a, [&] { ran.push_back("a2"); });  // replaces a1, keeps a's place
  gate.pass(&c, [&] { ran.push_back("c"); });
  gate.forget(&c);  // c's view went before the gate opened
  EXPECT_TRUE(ran.empty());
  EXPECT_FALSE(gate.is_open());

  gate.open();
  EXPECT_EQ(ran, (std::vector<std::string>{"a2", "b"}));
  gate.open();  // a second opening runs nothing again
  gate.pass(&b, [&] { ran.push_back("b later"); });
  EXPECT_EQ(ran, (std::vector<std::string>{"a2", "b", "b later"}));
}

std::string Uri(WebKitWebView* view) {
  const char* uri = webkit_web_view_get_uri(view);
  return uri != nullptr ? uri : "";
}

TEST(StartOrder, HiddenTabsPagesWaitForTheFirstFrameAndThenAllThreeLoad) {
  site::SiteServer site(0);
  const std::string base = site.base_address();
  // Only the first frame opens the gate here: its latest, for a window that
  // is never drawn, is put beyond the test's waits.
  platform::Timings timings;
  timings.startGateLatest = std::chrono::minutes(5);
  auto* window = new gtk::Form1Window(base, timings);
  gtk::ControlSet& controls = window->controls();
  // The Load handler has run: the Home view has its address, the other two
  // have been asked for theirs but wait.
  EXPECT_EQ(Uri(controls.browser(0).view()), base + "/");
  EXPECT_EQ(Uri(controls.browser(1).view()), "");
  EXPECT_EQ(Uri(controls.browser(2).view()), "");

  // The first frame goes out without them: their web processes start
  // right after it.
  bool drawn = false;
  std::string atFirstFrame1 = "unset", atFirstFrame2 = "unset";
  gtk::AfterFirstFrame(*window, [&] {
    drawn = true;
    atFirstFrame1 = Uri(controls.browser(1).view());
    atFirstFrame2 = Uri(controls.browser(2).view());
  });
  window->present();
  ASSERT_TRUE(WaitFor([&] { return drawn; }));
  EXPECT_EQ(atFirstFrame1, "");
  EXPECT_EQ(atFirstFrame2, "");
  EXPECT_TRUE(WaitFor([&] { return Uri(controls.browser(1).view()) == base + "/om.htm"; }));
  EXPECT_EQ(Uri(controls.browser(2).view()), base + "/tv.htm");

  for (int i = 0; i < 3; ++i) {
    WebKitWebView* view = controls.browser(i).view();
    EXPECT_TRUE(WaitFor([&] { return Uri(view) == base + kStartPaths[i] && !webkit_web_view_is_loading(view); }))
        << "view " << i;
  }
  // The Home page was asked for once: the Load handler's Navigate was the
  // load its view had been sent as it was made, not a second one.
  const std::vector<std::string> paths = site.requested_paths();
  EXPECT_EQ(std::count(paths.begin(), paths.end(), "/"), 1);
  EXPECT_EQ(Uri(controls.browser(3).view()), "");
  EXPECT_EQ(Uri(controls.browser(4).view()), "");
  EXPECT_EQ(window->last_error(), "");
  window->close();
  delete window;
  Settle();
}

struct StartCase {
  const char* name;
  std::function<Gtk::Window*()> make;
  int status;
  // What stderr must say, or nothing.
  const char* says;
};

// A window whose construction throws ends the program at once with a
// failure status and the reason on stderr; a window that is made runs the
// program until it is closed, and the program ends well.
TEST(StartUp, AWindowThatCannotBeMadeEndsTheProgramWithItsReason) {
  const StartCase cases[] = {
      {"throws", []() -> Gtk::Window* { throw std::runtime_error("no room for the window"); }, 1,
       "Lumarest could not start: its window could not be made (no room for the window)."},
      {"throws a GLib error",
       []() -> Gtk::Window* { throw Glib::FileError(Glib::FileError::NO_SPACE_LEFT, "the disk is full"); }, 1,
       "(the disk is full)"},
      {"is made",
       [] {
         auto* window = new Gtk::Window();
         Glib::signal_idle().connect_once([window] { window->close(); });
         return window;
       },
       0, nullptr},
  };
  for (const StartCase& c : cases) {
    auto app = Gtk::Application::create("org.lumarest.StartTest", Gio::Application::Flags::NON_UNIQUE);
    ::testing::internal::CaptureStderr();
    const int status = gtk::RunWithOneWindow(app, c.make);
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(status, c.status) << c.name;
    if (c.says != nullptr) {
      EXPECT_NE(said.find(c.says), std::string::npos) << c.name << ": " << said;
    } else {
      EXPECT_EQ(said.find("could not start"), std::string::npos) << c.name << ": " << said;
    }
    EXPECT_EQ(app->get_windows().size(), 0u) << c.name;
  }
}

}  // namespace
}  // namespace lumarest::testing
