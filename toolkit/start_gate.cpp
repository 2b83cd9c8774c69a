// StartGate; see start_gate.h.
#include "lumarest/gtk/start_gate.h"

#include <algorithm>

namespace lumarest::gtk {

// Holds back each view's load until open() runs them in the order the views first asked; later
// loads run at once. While closed, a view's newer load replaces its older one.
void StartGate::pass(const void* view, std::function<void()> load) {
  if (open_) {
    load();
    return;
  }
  for (auto& [who, waiting] : waiting_) {
    if (who == view) {
      waiting = std::move(load);
      return;
    }
  }
  waiting_.emplace_back(view, std::move(load));
}

void StartGate::open() {
  if (open_) return;
  open_ = true;
  // Moved out first, so a load that calls forget() cannot change the list being walked.
  auto waiting = std::move(waiting_);
  waiting_.clear();
  for (auto& entry : waiting) entry.second();
}

void StartGate::forget(const void* view) {
  std::erase_if(waiting_, [view](const auto& entry) { return entry.first == view; });
}

}  // namespace lumarest::gtk
