// The marks of where GUI tests run; see sessions.h.
#include "sessions.h"

#include <map>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

namespace lumarest::testing {
namespace {

// Builds, from marks registered by static initialisers in the test sources, the GoogleTest filter
// of the tests that run on a given session. MarkFileSessions and MarkTestSessions fill two tables
// before main. SessionFilter later walks the registered tests, first checking that each test mark
// is matched by a test, then joining the full names of those whose session bits include the one
// asked for.
struct TestMark {
  std::string file;
  std::string suite;
  std::string name;
  unsigned sessions;
};

// A function-local static is built on first use, so marks can register from other source files
// whatever order their initialisers run in.
std::map<std::string, unsigned>& FileMarks() {
  static std::map<std::string, unsigned> marks;
  return marks;
}

std::vector<TestMark>& TestMarks() {
  static std::vector<TestMark> marks;
  return marks;
}

// A parameterised test's names without its instantiation's prefix and its
// parameter's suffix: "Stores/Fixture" and "Pattern/Case" are "Fixture" and
// "Pattern", as the test's source names them.
std::pair<std::string, std::string> SourceNames(const ::testing::TestInfo& test) {
  std::string suite = test.test_suite_name();
  std::string name = test.name();
  if (const auto slash = suite.rfind('/'); slash != std::string::npos) suite.erase(0, slash + 1);
  if (const auto slash = name.find('/'); slash != std::string::npos) name.erase(slash);
  return {suite, name};
}

// The pointer goes into the TestMarks vector, so a later MarkTestSessions call may invalidate it.
const TestMark* MarkOf(const ::testing::TestInfo& test) {
  const auto [suite, name] = SourceNames(test);
  for (const TestMark& mark : TestMarks()) {
    if (mark.file == test.file() && mark.suite == suite && mark.name == name) return &mark;
  }
  return nullptr;
}

unsigned SessionsOf(const ::testing::TestInfo& test) {
  // A test's own mark wins even when its value is kXvfbOnly (0), so the pointer is tested, not the
  // bits.
  if (const TestMark* mark = MarkOf(test)) return mark->sessions;
  const auto file = FileMarks().find(test.file());
  return file != FileMarks().end() ? file->second : kXvfbOnly;
}

template <typename Visit>
void ForEachTest(Visit&& visit) {
  const ::testing::UnitTest& unit = *::testing::UnitTest::GetInstance();
  for (int s = 0; s < unit.total_test_suite_count(); ++s) {
    const ::testing::TestSuite& suite = *unit.GetTestSuite(s);
    for (int t = 0; t < suite.total_test_count(); ++t) visit(*suite.GetTestInfo(t));
  }
}

}  // namespace

bool MarkFileSessions(const char* file, unsigned sessions) {
  FileMarks()[file] = sessions;
  return true;
}

bool MarkTestSessions(const char* file, const char* suite, const char* name, unsigned sessions) {
  TestMarks().push_back({file, suite, name, sessions});
  return true;
}

std::optional<unsigned> SessionAskedFor(const std::string& filter) {
  if (filter == "LumarestSession.wayland") return kWayland;
  if (filter == "LumarestSession.compositing") return kCompositing;
  return std::nullopt;
}

std::string SessionFilter(unsigned session, std::string& problem) {
  for (const TestMark& mark : TestMarks()) {
    // Compares addresses, and MarkOf returns the first match, so a second mark for the same test
    // is reported as a problem too.
    bool found = false;
    ForEachTest([&](const ::testing::TestInfo& test) { found = found || MarkOf(test) == &mark; });
    if (!found) problem += "no test " + mark.suite + "." + mark.name + " for the mark in " + mark.file + "\n";
  }
  std::string filter;
  ForEachTest([&](const ::testing::TestInfo& test) {
    // With kWayland (1), a test marked 3 is kept, while one marked 2 or 0 is left out.
    if ((SessionsOf(test) & session) == 0) return;
    filter += (filter.empty() ? "" : ":") + std::string(test.test_suite_name()) + "." + test.name();
  });
  // An empty filter would select every test.
  return filter.empty() ? "-*" : filter;
}

}  // namespace lumarest::testing
