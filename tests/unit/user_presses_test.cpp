// Which input events are the user's presses: sequences of events as a page
// receives them, and the presses among them.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "lumarest/browse/user_presses.h"

namespace lumarest::browse {
namespace {

// Feeds hand-written event sequences, one event at a time, to a UserPresses and compares every
// answer with the one in the table. The answers depend on the events before, so order and times
// matter as much as kind and key.
constexpr unsigned kEnter = 36;
constexpr unsigned kSpace = 65;

struct Event {
  InputKind kind;
  // 0 in the rows for clicks, touches and other events, which carry no key.
  unsigned key;
  std::int64_t atMs;
  bool press;  // expected
};

struct Sequence {
  const char* what;
  std::vector<Event> events;
};

using enum InputKind;

// In the held-key sequence the release at 700 makes the press at 900 count, not the pause: 900 -
// 666 = 234 ms is shorter than the 600 ms gap taken as a repeat.
const Sequence kSequences[] = {
    {"clicks and touches are a press each",
     {{ButtonPress, 0, 0, true}, {ButtonPress, 0, 10, true}, {TouchBegin, 0, 20, true}, {Other, 0, 30, false}}},
    {"a key pressed twice",
     {{KeyPress, kEnter, 0, true}, {KeyRelease, kEnter, 80, false}, {KeyPress, kEnter, 120, true}}},
    {"a held key repeats its press: one press until it is let go",
     {{KeyPress, kEnter, 0, true},
      {KeyPress, kEnter, 600, false},
      {KeyPress, kEnter, 633, false},
      {KeyPress, kEnter, 666, false},
      {KeyRelease, kEnter, 700, false},
      {KeyPress, kEnter, 900, true}}},
    {"two keys down at once are two presses, and the first one's repeat none",
     {{KeyPress, kEnter, 0, true}, {KeyPress, kSpace, 10, true}, {KeyPress, kEnter, 700, false}}},
    {"a repeat as late as a keyboard's longest first delay is still a repeat",
     {{KeyPress, kEnter, 0, true}, {KeyPress, kEnter, kLongestRepeatPauseMs, false}}},
    {"a key whose release the page never saw presses again after a pause",
     {{KeyPress, kEnter, 0, true}, {KeyPress, kEnter, kLongestRepeatPauseMs + 1, true}}},
    {"a click while a key is held is a press",
     {{KeyPress, kEnter, 0, true}, {ButtonPress, 0, 100, true}, {KeyPress, kEnter, 130, false}}},
};

TEST(UserPresses, AHeldKeyIsOnePressAndEveryClickIsOne) {
  for (const Sequence& sequence : kSequences) {
    SCOPED_TRACE(sequence.what);
    // Made anew per sequence: the second ends with Enter still down, which could turn the third's
    // first press into a repeat.
    UserPresses presses;
    for (std::size_t i = 0; i < sequence.events.size(); ++i) {
      const Event& e = sequence.events[i];
      // EXPECT rather than ASSERT, so after a mismatch the later events are still fed and checked.
      EXPECT_EQ(presses.IsNewPress(e.kind, e.key, e.atMs), e.press) << "event " << i;
    }
  }
}

}  // namespace
}  // namespace lumarest::browse
