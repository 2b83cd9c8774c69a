// lumarest-bench-mapwatch: tells the benchmark when a top-level window is
// mapped on its X display.
//
// It asks the X server for SubstructureNotify events on the root window and
// writes one line per MapNotify of a direct child of the root, stamped with
// CLOCK_MONOTONIC in milliseconds when the event is read:
//
//   ready
//   map <t_ms> <pid> <window id> <name>
//
// <pid> is the window's _NET_WM_PID (0 when it has none) and <name> its
// title, read as the window is mapped. The benchmark's display has no window
// manager, so a program's top-level windows are the root's own children and
// nothing reparents them.
//
// Being told by the server is both quicker and finer than polling a window
// list with xdotool or xwininfo: the stamp is late only by the time the
// kernel takes to wake this process, well under a millisecond on an idle
// machine, where a poll loop is late by up to its period plus the cost of
// starting the polling program.
//
// The watcher stops by itself when its standard input reaches its end (the
// benchmark holds the other end) or after --max-seconds.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <poll.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <chrono>
#include <string>

namespace {

constexpr int kDefaultMaxSeconds = 1800;

// steady_clock is CLOCK_MONOTONIC on Linux, the clock the driver reads.
double MonotonicMs() {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// A window that went away before it could be asked about raises an X error;
// that is no reason to stop watching.
int IgnoreErrors(Display*, XErrorEvent*) { return 0; }

unsigned long WindowPid(Display* display, Window window, Atom pidAtom) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  unsigned long pid = 0;
  if (XGetWindowProperty(display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after,
                         &data) == Success &&
      data != nullptr) {
    if (type == XA_CARDINAL && format == 32 && count == 1) pid = *reinterpret_cast<unsigned long*>(data);
    XFree(data);
  }
  return pid;
}

std::string WindowName(Display* display, Window window, Atom netName, Atom utf8) {
  std::string name;
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(display, window, netName, 0, 256, False, utf8, &type, &format, &count, &after, &data) ==
          Success &&
      data != nullptr) {
    if (type == utf8 && format == 8) name.assign(reinterpret_cast<char*>(data), count);
    XFree(data);
  }
  if (name.empty()) {
    char* plain = nullptr;
    if (XFetchName(display, window, &plain) != 0 && plain != nullptr) {
      name = plain;
      XFree(plain);
    }
  }
  for (char& c : name) {
    if (c == '\n' || c == '\r') c = ' ';
  }
  return name;
}

}  // namespace

int main(int argc, char** argv) {
  int maxSeconds = kDefaultMaxSeconds;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--max-seconds") == 0 && i + 1 < argc) {
      maxSeconds = std::atoi(argv[++i]);
    } else {
      std::fprintf(stderr, "usage: lumarest-bench-mapwatch [--max-seconds S]   (watches $DISPLAY)\n");
      return 2;
    }
  }
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) {
    std::fprintf(stderr, "lumarest-bench-mapwatch: cannot open display \"%s\"\n",
                 std::getenv("DISPLAY") != nullptr ? std::getenv("DISPLAY") : "");
    return 3;
  }
  XSetErrorHandler(IgnoreErrors);
  const Window root = DefaultRootWindow(display);
  const Atom pidAtom = XInternAtom(display, "_NET_WM_PID", False);
  const Atom netName = XInternAtom(display, "_NET_WM_NAME", False);
  const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
  XSelectInput(display, root, SubstructureNotifyMask);
  XSync(display, False);
  std::printf("ready\n");
  std::fflush(stdout);

  const double deadline = MonotonicMs() + maxSeconds * 1000.0;
  pollfd fds[2] = {{ConnectionNumber(display), POLLIN, 0}, {STDIN_FILENO, POLLIN, 0}};
  while (MonotonicMs() < deadline) {
    while (XPending(display) > 0) {
      XEvent event;
      XNextEvent(display, &event);
      if (event.type != MapNotify || event.xmap.event != root || event.xmap.override_redirect) continue;
      const double now = MonotonicMs();
      const Window window = event.xmap.window;
      std::printf("map %.3f %lu 0x%lx %s\n", now, WindowPid(display, window, pidAtom), window,
                  WindowName(display, window, netName, utf8).c_str());
      std::fflush(stdout);
    }
    if (poll(fds, 2, 1000) < 0) break;
    if ((fds[1].revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
      char buffer[256];
      if (read(STDIN_FILENO, buffer, sizeof buffer) <= 0) break;
    }
    if ((fds[0].revents & (POLLHUP | POLLERR)) != 0) break;
  }
  XCloseDisplay(display);
  return 0;
}
