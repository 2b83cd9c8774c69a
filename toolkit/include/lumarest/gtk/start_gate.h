// StartGate: the visible tab's page goes to the engine first.
//
// Each visible tab has a web process of its own, which the engine starts,
// on the user-interface thread, when the tab's first page is asked for. At
// start-up the three start pages are asked for one after the other before
// the window is first shown; starting all three processes then would keep
// the window from the screen that much longer, and the hidden tabs'
// processes would take the CPU from the one the user looks at. So until the
// gate opens, loads asked of the views behind it wait, in the order they
// were asked (a later load of the same view replaces its earlier one); the
// window opens the gate once it has drawn its first frame, and the waiting
// loads then go. A view's load asked after that goes at once.
#pragma once

#include <functional>
#include <utility>
#include <vector>

namespace lumarest::gtk {

class StartGate {
 public:
  StartGate() = default;
  StartGate(const StartGate&) = delete;
  StartGate& operator=(const StartGate&) = delete;

  // Runs load now if the gate is open, or keeps it for view until it opens.
  void pass(const void* view, std::function<void()> load);
  // Opens the gate and runs the waiting loads in order; once.
  void open();
  // Drops what view left waiting: the view is going.
  void forget(const void* view);
  bool is_open() const { return open_; }

 private:
  bool open_ = false;
  std::vector<std::pair<const void*, std::function<void()>>> waiting_;
};

}  // namespace lumarest::gtk
