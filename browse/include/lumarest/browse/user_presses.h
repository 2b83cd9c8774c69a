// Which of the user's input events in a page are presses: what lets a page
// open a window elsewhere, print or download as the user's own act.
//
// A button press and a touch are a press each. A key press is one when the
// key was not down already: a held key repeats its press many times a
// second (the keyboard's autorepeat), and holding Enter on a page's button
// must not become dozens of acts of the user's. A key whose release the page
// never saw (the focus moved while it was down) is not held for ever: a
// press of it counts again once its last press is older than any repeat.
#pragma once

#include <cstdint>
#include <map>

namespace lumarest::browse {

enum class InputKind : std::uint8_t { ButtonPress, TouchBegin, KeyPress, KeyRelease, Other };

// The longest pause between two presses of a held key: keyboards repeat
// every 15-100 ms after a first delay of at most about a second.
inline constexpr std::int64_t kLongestRepeatPauseMs = 1000;

class UserPresses {
 public:
  // Takes one event (key: the hardware key code; atMs: the event's time) and
  // says whether it is a new press of the user's.
  bool IsNewPress(InputKind kind, unsigned key, std::int64_t atMs);

 private:
  // The keys down, with the time of each one's last press or repeat.
  std::map<unsigned, std::int64_t> held_;
};

}  // namespace lumarest::browse
