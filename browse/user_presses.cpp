// UserPresses; see user_presses.h.
#include "lumarest/browse/user_presses.h"

namespace lumarest::browse {

bool UserPresses::IsNewPress(InputKind kind, unsigned key, std::int64_t atMs) {
  switch (kind) {
    case InputKind::ButtonPress:
    case InputKind::TouchBegin: return true;
    case InputKind::KeyRelease: held_.erase(key); return false;
    case InputKind::Other: return false;
    case InputKind::KeyPress: break;
  }
  const auto down = held_.find(key);
  const bool repeat = down != held_.end() && atMs - down->second <= kLongestRepeatPauseMs;
  held_[key] = atMs;
  return !repeat;
}

}  // namespace lumarest::browse
