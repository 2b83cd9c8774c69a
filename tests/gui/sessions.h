// Where a GUI test runs, said where the test is defined.
//
// Every GUI test runs under Xvfb with no window manager. A test that may
// also run on a headless Wayland compositor, or under X with a compositing
// window manager, is marked so in its own source file: a whole file at once,
//
//   LUMAREST_FILE_ALSO_ON(kWayland | kCompositing);
//
// or one test, whatever its file says, right above its definition (for a
// TEST_F its fixture, for a TEST_P its fixture and pattern name):
//
//   LUMAREST_TEST_ALSO_ON(kWayland, ScreenReader, ReadsTheToolbarAddressBoxTabsBrowsersAndStatusBarByName);
//   TEST(ScreenReader, ReadsTheToolbarAddressBoxTabsBrowsersAndStatusBarByName) {
//
//   // Resizing goes through the X server.
//   LUMAREST_TEST_ON_XVFB_ONLY(Window, ResizingGivesTheTabControlAndTheViewsTheRulesSizes);
//   TEST(Window, ResizingGivesTheTabControlAndTheViewsTheRulesSizes) {
//
// Tests that send input or read properties through the X server stay
// Xvfb-only. CTest asks each test program for the tests of each desktop
// (SessionFilter, tests/gui/CMakeLists.txt). A test's mark that names no
// test of its program (the test was renamed, the mark was not) fails the
// program at once, so that no test moves between desktops unseen.
#pragma once

#include <optional>
#include <string>

namespace lumarest::testing {

enum SessionSet : unsigned {
  kXvfbOnly = 0,
  kWayland = 1u << 0,
  kCompositing = 1u << 1,
};

// The registrations behind the macros; each returns true.
bool MarkFileSessions(const char* file, unsigned sessions);
bool MarkTestSessions(const char* file, const char* suite, const char* name, unsigned sessions);

// The session a listing filter asks for ("LumarestSession.wayland" or
// "LumarestSession.compositing"), or nothing when filter is an ordinary one.
std::optional<unsigned> SessionAskedFor(const std::string& filter);

// The GoogleTest filter of the program's tests that run on session; or, in
// problem, why the marks cannot be trusted (a mark naming no test).
std::string SessionFilter(unsigned session, std::string& problem);

}  // namespace lumarest::testing

#define LUMAREST_SESSIONS_CAT2(a, b) a##b
#define LUMAREST_SESSIONS_CAT(a, b) LUMAREST_SESSIONS_CAT2(a, b)

#define LUMAREST_FILE_ALSO_ON(sessions)                                                        \
  [[maybe_unused]] static const bool LUMAREST_SESSIONS_CAT(lumarestFileSessions, __LINE__) = \
      ::lumarest::testing::MarkFileSessions(__FILE__, (sessions))

#define LUMAREST_TEST_ALSO_ON(sessions, suite, name)                         \
  [[maybe_unused]] static const bool lumarestTestSessions_##suite##_##name = \
      ::lumarest::testing::MarkTestSessions(__FILE__, #suite, #name, (sessions))

#define LUMAREST_TEST_ON_XVFB_ONLY(suite, name) LUMAREST_TEST_ALSO_ON(::lumarest::testing::kXvfbOnly, suite, name)
