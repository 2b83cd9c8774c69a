// The GUI tests' log watch (log_watch.h) under messages from many threads
// at once. GLib calls the writer on whichever thread logs, and GIO's and
// dconf's worker threads log while the main thread does: the file chooser's
// settings and the first look-up of a GIO module do so in every window
// test. The watch must keep every message and count every warning however
// the threads meet, or the test process corrupts its own heap.
#include <gtest/gtest.h>

#include <atomic>
#include <sstream>
#include <string>
#include <thread>
#include <unordered_set>
#include <vector>

#include <glib.h>

#include "log_watch.h"

namespace lumarest::testing {
namespace {

constexpr int kThreads = 8;
constexpr int kDebugMessages = 3000;  // per thread; GLib prints none of them
constexpr int kWarnings = 10;         // per thread; each is printed

std::string Marker(int thread, int message) {
  return "log-watch-test " + std::to_string(thread) + "/" + std::to_string(message);
}

std::unordered_set<std::string> LinesOf(const std::string& text) {
  std::unordered_set<std::string> lines;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) lines.insert(line);
  return lines;
}

TEST(LogWatch, KeepsEveryMessageAndCountsEveryWarningOfEveryThread) {
  const int warningsBefore = LoggedWarnings();
  std::atomic<bool> go{false};
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t, &go] {
      while (!go.load()) std::this_thread::yield();  // all start at once, for the most overlap
      for (int m = 0; m < kDebugMessages; ++m) {
        g_log("lumarest-test", G_LOG_LEVEL_DEBUG, "log-watch-test %d/%d", t, m);
        if (m % (kDebugMessages / kWarnings) == 0) g_log("lumarest-test", G_LOG_LEVEL_WARNING, "from thread %d", t);
      }
    });
  }
  go = true;
  for (std::thread& thread : threads) thread.join();

  const std::unordered_set<std::string> logged = LinesOf(LoggedText());
  int missing = 0;
  for (int t = 0; t < kThreads; ++t) {
    for (int m = 0; m < kDebugMessages; ++m) missing += logged.contains(Marker(t, m)) ? 0 : 1;
  }
  EXPECT_EQ(missing, 0) << "of " << kThreads * kDebugMessages << " messages";
  EXPECT_EQ(LoggedWarnings() - warningsBefore, kThreads * kWarnings);
}

}  // namespace
}  // namespace lumarest::testing
