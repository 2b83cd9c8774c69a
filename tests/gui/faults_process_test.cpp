// A web process killed from outside: the views it served say so, the
// window goes on, and Refresh brings each view's page back.
#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>

#include <sys/types.h>
#include <unistd.h>

#include "fault_support.h"
#include "sessions.h"

namespace lumarest::testing {
namespace {

LUMAREST_FILE_ALSO_ON(kWayland);

using Faults = FaultFixture;

// ---------------------------------------------------------------------------
// A web process killed from outside

struct ProcessEntry {
  pid_t parent = 0;
  std::string name;
  long cpuTicks = 0;  // user and system time so far
};

// What /proc says of every process, by id.
std::map<pid_t, ProcessEntry> ProcessTable() {
  std::map<pid_t, ProcessEntry> table;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
    const std::string id = entry.path().filename().string();
    if (id.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream stat(entry.path() / "stat");
    std::string line;
    if (!std::getline(stat, line)) continue;  // gone meanwhile
    // "pid (name) state ppid ...": the name may hold blanks and brackets.
    const std::size_t open = line.find('('), close = line.rfind(')');
    if (open == std::string::npos || close == std::string::npos) continue;
    ProcessEntry process;
    long user = 0, system = 0;
    if (std::sscanf(line.c_str() + close + 1, " %*c %d %*d %*d %*d %*d %*u %*u %*u %*u %*u %ld %ld",
                    &process.parent, &user, &system) != 3) {
      continue;
    }
    process.name = line.substr(open + 1, close - open - 1);
    process.cpuTicks = user + system;
    table[std::stoi(id)] = process;
  }
  return table;
}

// Every WebKitWebProcess below this test process, whether the engine started
// it directly or through its sandbox, with what /proc says of it.
std::map<pid_t, ProcessEntry> OurWebProcesses() {
  std::map<pid_t, ProcessEntry> table = ProcessTable();
  std::map<pid_t, ProcessEntry> found;
  for (const auto& [pid, process] : table) {
    // The kernel keeps 15 characters of a name.
    if (process.name != std::string("WebKitWebProcess").substr(0, 15)) continue;
    for (pid_t up = process.parent; up > 1 && table.count(up) != 0; up = table[up].parent) {
      if (up == getpid()) {
        found[pid] = process;
        break;
      }
    }
  }
  return found;
}

// The web process that runs the page of view. Processes of windows closed
// earlier may still be about, kept for reuse, so it is found by its work:
// it is the one whose processor time grows, while a script in the page
// keeps it busy for half a second, by several times as much as any other
// web process's. How much of the processor it gets in that spell is the
// machine's load, so no amount is asked of it beyond a few clock ticks; the
// others are idle. Should none stand out, it is asked again a few times.
// Nothing when no process stood out.
std::optional<pid_t> WebProcessOf(WebKitWebView* view) {
  constexpr long kFewestTicks = 3;
  constexpr long kTimesTheOthers = 4;
  for (int attempt = 0; attempt < 5; ++attempt) {
    const std::map<pid_t, ProcessEntry> before = OurWebProcesses();
    const std::optional<std::string> ran = RunScript(
        view, "(() => { const end = performance.now() + 500; while (performance.now() < end) {} return 'busy'; })()");
    if (ran != std::optional<std::string>("busy")) return std::nullopt;
    const std::map<pid_t, ProcessEntry> after = OurWebProcesses();
    std::optional<pid_t> busiest;
    long most = 0, others = 0;
    for (const auto& [pid, process] : after) {
      const auto earlier = before.find(pid);
      if (earlier == before.end()) continue;
      const long used = process.cpuTicks - earlier->second.cpuTicks;
      if (used > most) {
        others = std::max(others, most);
        most = used;
        busiest = pid;
      } else {
        others = std::max(others, used);
      }
    }
    if (busiest && most >= kFewestTicks && most >= kTimesTheOthers * others) return busiest;
  }
  return std::nullopt;
}

TEST_F(Faults, AKilledWebProcessLeavesTheWindowAndRefreshBringsEachViewBack) {
  const std::pair<int, const char*> pages[] = {{0, "/"}, {1, "/om.htm"}, {2, "/tv.htm"}};
  // A mark in each document, which a new document will not have.
  for (const auto& page : pages) {
    ASSERT_EQ(RunScript(fixture_.view(page.first), "window.lumarestMark = 'old'"), std::optional<std::string>("old"));
  }
  const std::optional<pid_t> process = WebProcessOf(view0());
  ASSERT_TRUE(process.has_value());
  ASSERT_EQ(kill(*process, SIGKILL), 0);
  // Each visible tab has a web process of its own: the Home tab loses its
  // page, the other two keep theirs and go on answering.
  gtk::ControlSet& controls = fixture_.controls();
  ASSERT_TRUE(WaitFor([&] { return controls.browser(0).stopped_notice_shown(); }));
  ASSERT_TRUE(Responsive());
  EXPECT_EQ(fixture_.window().last_error(), "");
  for (const int other : {1, 2}) {
    SCOPED_TRACE(other);
    EXPECT_FALSE(controls.browser(other).stopped_notice_shown());
    EXPECT_EQ(RunScript(fixture_.view(other), "window.lumarestMark"), std::optional<std::string>("old"));
  }

  // Refresh brings the page back in a new web process. The engine restores
  // a page after a crash from its cache, so the server need not be asked.
  LoadWatch watch(view0());
  fixture_.SelectPage(0);
  fixture_.Click("Command18");
  ASSERT_TRUE(watch.WaitForShown());
  EXPECT_EQ(fixture_.uri(0), base() + "/");
  EXPECT_FALSE(controls.browser(0).stopped_notice_shown());
  EXPECT_EQ(RunScript(view0(), "typeof window.lumarestMark"), std::optional<std::string>("undefined"));
  EXPECT_TRUE(WaitForTitle(view0(), kStartPageTitle));
  // And the tab is a working browser again: Refresh asks the server.
  const int asked = fixture_.Requests("/");
  fixture_.Click("Command18");
  EXPECT_TRUE(WaitFor([&] { return fixture_.Requests("/") == asked + 1; }));
  EXPECT_TRUE(ShowsStartPage());
  EXPECT_EQ(fixture_.window().last_error(), "");
}

}  // namespace
}  // namespace lumarest::testing
