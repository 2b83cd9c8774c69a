// Timings: every fixed wait of the program's own, in one value.
//
// The program waits on the engine and on the user in a few places: Stop
// gives the engine a moment before it ends a load with its web process, the
// responsiveness watch asks a shown page's process a question now and then
// and tells the user when the answer is late, a page's request counts as the
// user's for a moment after their click, the hidden tabs' start pages wait
// for the window's first frame, the cookie file's check waits for another
// program that holds the file, and closing the window waits for the page
// shown to say whether it may be left. The window takes one Timings and hands each
// part the waits it uses; nothing else in the program chooses a wait.
//
// A default Timings holds the user's values. Tests choose other values where
// waiting would only cost them time, and a test about a wait says which
// value it gives it.
#pragma once

#include <chrono>

namespace lumarest::platform {

struct Timings {
  // How long Stop lets the engine end a load before it ends the load with
  // its web process.
  std::chrono::milliseconds stopGrace{2000};
  // How often the responsiveness watch asks the shown page's web process a
  // question of its own, and how late the answer may be before the user is
  // told that the page is not responding.
  std::chrono::milliseconds watchdogAskEvery{2000};
  std::chrono::milliseconds watchdogLateAfter{4000};
  // How long after the user's click or key in a page what the page asks for
  // (a download from a hidden tab, printing) counts as the user's wish.
  std::chrono::milliseconds gestureLifetime{2000};
  // The longest the hidden tabs' start pages wait for the window's first
  // frame: a window that is never drawn must not keep them from loading.
  std::chrono::milliseconds startGateLatest{1000};
  // How long the cookie file's check waits for another program that holds
  // the file locked before it leaves the file undecided.
  std::chrono::milliseconds storeBusyWait{2000};
  // How long closing the window waits for the page shown to say whether
  // it may be left, when it neither answers nor asks the user.
  std::chrono::milliseconds closeWait{2000};
};

}  // namespace lumarest::platform
