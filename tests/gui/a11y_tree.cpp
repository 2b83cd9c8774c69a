// a11y_tree PID [SECONDS]: prints what a screen reader sees of the program
// with that process id, read over AT-SPI as a screen reader reads it.
//
// One line per visible accessible object, depth-first:
//   <depth> TAB <role> TAB <name> TAB <description>
// Waits up to SECONDS (default 20) for the program to appear on the
// accessibility bus. Exits 0 when it printed the tree, 1 when the program
// never appeared, 2 on bad arguments.
#include <atspi/atspi.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

namespace {

std::string Text(gchar* text) {
  std::string result = text != nullptr ? text : "";
  g_free(text);
  return result;
}

bool Visible(AtspiAccessible* object) {
  AtspiStateSet* states = atspi_accessible_get_state_set(object);
  const bool visible = states != nullptr && atspi_state_set_contains(states, ATSPI_STATE_VISIBLE);
  if (states != nullptr) g_object_unref(states);
  return visible;
}

void Print(AtspiAccessible* object, int depth) {
  if (depth > 0 && !Visible(object)) return;
  std::string role = Text(atspi_accessible_get_role_name(object, nullptr));
  // AT-SPI 2.52 renamed the push button role "button" (Debian 13); the role
  // and what a screen reader says for it are the same, so the reader keeps
  // one name for it on every release.
  if (atspi_accessible_get_role(object, nullptr) == ATSPI_ROLE_PUSH_BUTTON) role = "push button";
  const std::string name = Text(atspi_accessible_get_name(object, nullptr));
  const std::string description = Text(atspi_accessible_get_description(object, nullptr));
  std::printf("%d\t%s\t%s\t%s\n", depth, role.c_str(), name.c_str(), description.c_str());
  const gint children = atspi_accessible_get_child_count(object, nullptr);
  for (gint i = 0; i < children; ++i) {
    AtspiAccessible* child = atspi_accessible_get_child_at_index(object, i, nullptr);
    if (child == nullptr) continue;
    Print(child, depth + 1);
    g_object_unref(child);
  }
}

AtspiAccessible* FindApplication(guint pid) {
  AtspiAccessible* desktop = atspi_get_desktop(0);
  AtspiAccessible* found = nullptr;
  const gint count = atspi_accessible_get_child_count(desktop, nullptr);
  for (gint i = 0; i < count && found == nullptr; ++i) {
    AtspiAccessible* app = atspi_accessible_get_child_at_index(desktop, i, nullptr);
    if (app == nullptr) continue;
    if (atspi_accessible_get_process_id(app, nullptr) == pid) {
      found = app;
    } else {
      g_object_unref(app);
    }
  }
  g_object_unref(desktop);
  return found;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: a11y_tree PID [SECONDS]\n");
    return 2;
  }
  const auto pid = static_cast<guint>(std::strtoul(argv[1], nullptr, 10));
  const int seconds = argc > 2 ? std::atoi(argv[2]) : 20;
  if (atspi_init() < 0) return 1;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  AtspiAccessible* app = nullptr;
  while ((app = FindApplication(pid)) == nullptr && std::chrono::steady_clock::now() < deadline) {
    // The program registers with the bus on its own time; ask again soon.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  if (app == nullptr) {
    std::fprintf(stderr, "no application with process id %u on the accessibility bus\n", pid);
    return 1;
  }
  Print(app, 0);
  g_object_unref(app);
  return 0;
}
