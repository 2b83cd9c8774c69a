// lumarest-bench-typing: the cost of a key typed into the address box.
//
// The toolkit's edit field lays out its whole line again at every key, so a
// key costs more the longer the box's text is; the box holds at most
// browse::kAddressBoxCharacters characters so that a key stays cheap. This
// benchmark measures what a key costs at the box's longest text and at a
// short one: the real window over a fixture site served in-process, real
// key presses sent through the X server (XTest), and for each key the time
// from sending it to the end of the first frame drawn after the box's text
// changed. Keys are sent one at a time, a moment apart, so that each frame
// starts as soon as its key has been handled rather than at a frame
// deadline that an earlier key set.
//
//   lumarest-bench-typing [--keys N]
//
// It only measures: it exits 0 whatever the figures are, and non-zero only
// when it could not measure (no display, the window never came up, a key
// that never arrived). bench/typing.sh builds it and runs it on an X server
// and session bus of its own.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include <gtkmm.h>
#include <gtkmm/init.h>
#include <webkit/webkit.h>

#include "lumarest/browse/address_box_rule.h"
#include "lumarest/gtk/form1_window.h"
#include "lumarest/gtk/render_paths.h"
#include "site_server.h"

#include <gdk/x11/gdkx.h>
// Last: Xlib's macros (KeyPress, None, True) would clash with the names above.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr double kTargetMs = 20.0;

// Runs the main loop until the condition holds or the time is up.
bool WaitFor(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
  bool timedOut = false;
  const guint timer = g_timeout_add(static_cast<guint>(timeout.count()), [](gpointer flag) -> gboolean {
    *static_cast<bool*>(flag) = true;
    return G_SOURCE_REMOVE;
  }, &timedOut);
  while (!condition()) {
    if (timedOut) return condition();
    g_main_context_iteration(nullptr, TRUE);
  }
  g_source_remove(timer);
  return true;
}

// Runs the main loop for a while, whatever happens.
void Pause(std::chrono::milliseconds pause) {
  bool over = false;
  WaitFor([&] { return over; }, pause);
  (void)over;
}

struct Frames {
  Clock::time_point lastChange{};
  Clock::time_point lastPainted{};
};

struct Keys {
  Display* display;
  KeyCode typed;
  KeyCode backspace;
  void send(KeyCode key) const {
    XTestFakeKeyEvent(display, key, True, CurrentTime);
    XTestFakeKeyEvent(display, key, False, CurrentTime);
    XFlush(display);
  }
};

struct Figures {
  double median = 0, p90 = 0, max = 0;
};

Figures Summarise(std::vector<double> ms) {
  std::sort(ms.begin(), ms.end());
  if (ms.empty()) return {};
  return {ms[ms.size() / 2], ms[std::min(ms.size() - 1, ms.size() * 9 / 10)], ms.back()};
}

// Types keys one by one into the box, each followed by a BackSpace, with its
// text at length characters before each key; returns each one's time in ms,
// or nothing when a key never arrived.
std::vector<double> TimeKeys(Gtk::Entry& entry, const Keys& keys, const Frames& frames, std::size_t length, int count) {
  entry.set_text(std::string(length, 'a'));
  entry.set_position(-1);
  Pause(100ms);
  std::vector<double> times;
  for (int i = 0; i < 2 * count; ++i) {
    const bool typing = i % 2 == 0;
    const std::size_t expected = typing ? length + 1 : length;
    const Clock::time_point sent = Clock::now();
    keys.send(typing ? keys.typed : keys.backspace);
    const bool shown = WaitFor([&] {
      return static_cast<std::size_t>(entry.get_text_length()) == expected && frames.lastChange >= sent &&
             frames.lastPainted > frames.lastChange;
    }, 10s);
    if (!shown) {
      std::fprintf(stderr, "lumarest-bench-typing: a key at %zu characters never showed\n", length);
      return {};
    }
    times.push_back(std::chrono::duration<double, std::milli>(frames.lastPainted - sent).count());
    Pause(40ms);
  }
  return times;
}

int Run(int count) {
  setenv("NO_AT_BRIDGE", "1", 0);
  setenv("GTK_A11Y", "none", 0);
  setenv("GDK_BACKEND", "x11", 1);  // keys go through the X server
  lumarest::gtk::ChooseRenderPaths();
  g_set_prgname("lumarest");
  if (!gtk_init_check()) {
    std::fprintf(stderr, "lumarest-bench-typing: no display; run it under Xvfb (bench/typing.sh does)\n");
    return 1;
  }
  Gtk::init_gtkmm_internals();
  GdkDisplay* gdkDisplay = gdk_display_get_default();
  if (!GDK_IS_X11_DISPLAY(gdkDisplay)) {
    std::fprintf(stderr, "lumarest-bench-typing: needs an X display\n");
    return 1;
  }
  Display* x = gdk_x11_display_get_xdisplay(gdkDisplay);
  int event = 0, error = 0, major = 0, minor = 0;
  if (!XTestQueryExtension(x, &event, &error, &major, &minor)) {
    std::fprintf(stderr, "lumarest-bench-typing: the X server has no XTest\n");
    return 1;
  }
  const Keys keys{x, XKeysymToKeycode(x, XK_b), XKeysymToKeycode(x, XK_BackSpace)};

  int status = 0;
  {
    lumarest::site::SiteServer site(0);
    const std::string base = site.base_address();
    auto* window = new lumarest::gtk::Form1Window(base);
    Gtk::Entry& entry = window->controls().Combo1().entry();
    Frames frames;
    entry.signal_changed().connect([&frames] { frames.lastChange = Clock::now(); });
    window->present();
    const bool up = WaitFor([&] {
      if (!window->get_mapped()) return false;
      for (int i = 0; i < 3; ++i) {
        if (webkit_web_view_is_loading(window->controls().browser(i).view())) return false;
      }
      return window->controls().browser(0).LocationURL() != "";
    }, 60s);
    GdkFrameClock* clock = up ? gdk_surface_get_frame_clock(window->get_surface()->gobj()) : nullptr;
    if (clock == nullptr) {
      std::fprintf(stderr, "lumarest-bench-typing: the window did not come up\n");
      status = 1;
    } else {
      g_signal_connect(clock, "after-paint", G_CALLBACK(+[](GdkFrameClock*, gpointer data) {
                         static_cast<Frames*>(data)->lastPainted = Clock::now();
                       }), &frames);
      const auto xid = gdk_x11_surface_get_xid(window->get_surface()->gobj());
      XSetInputFocus(x, xid, RevertToParent, CurrentTime);
      XFlush(x);
      WaitFor([&] { return window->is_active(); }, 10s);
      entry.grab_focus();
      const std::size_t longest = lumarest::browse::kAddressBoxCharacters;
      std::printf("Lumarest typing benchmark: %d keys and %d BackSpaces at each length, one every ~40 ms; per key the "
                  "time from sending it (XTest) to the end of the first frame after the box changed\n\n",
                  count, count);
      std::printf("| text in the box (characters) | keys | median (ms) | 90th percentile (ms) | max (ms) |\n");
      std::printf("|---:|---:|---:|---:|---:|\n");
      Figures atLongest;
      for (const std::size_t length : {std::size_t{30}, longest / 2, longest - 1}) {
        const std::vector<double> times = TimeKeys(entry, keys, frames, length, count);
        if (times.empty()) {
          status = 1;
          break;
        }
        const Figures f = Summarise(times);
        std::printf("| %zu-%zu | %zu | %.1f | %.1f | %.1f |\n", length, length + 1, times.size(), f.median, f.p90, f.max);
        if (length == longest - 1) atLongest = f;
      }
      if (status == 0) {
        std::printf("\nTarget: a key at the longest text the box holds (%zu characters) costs at most %.0f ms: "
                    "median %.1f ms, 90th percentile %.1f ms: %s\n",
                    longest, kTargetMs, atLongest.median, atLongest.p90,
                    atLongest.p90 <= kTargetMs ? "met" : atLongest.median <= kTargetMs ? "met by the median" : "not met");
      }
    }
    window->close();
    delete window;
    for (int i = 0; i < 10000 && g_main_context_pending(nullptr); ++i) g_main_context_iteration(nullptr, FALSE);
  }
  std::fflush(stdout);
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  int count = 30;
  if (argc == 3 && std::string(argv[1]) == "--keys") count = std::atoi(argv[2]);
  if (argc != 1 && argc != 3) count = 0;
  if (count < 1 || count > 1000) {
    std::fprintf(stderr, "usage: %s [--keys N]  (N from 1 to 1000)\n", argv[0]);
    return 2;
  }
  return Run(count);
}
