// The GUI tests' main: the real toolkit on the display the test runner
// provides (Xvfb), then GoogleTest.
//
// Any GTK or GLib critical fails the test run, as G_DEBUG=fatal-criticals
// would. The tests paint through the non-GL paths, whatever GPU the
// machine has, and keep the engine's cookies and cache inside the build tree.
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <system_error>

#include <unistd.h>

#include <gtest/gtest.h>
#include <gtkmm.h>
#include <gtkmm/init.h>

#include "log_watch.h"
#include "sessions.h"
#include "lumarest/gtk/render_paths.h"
#include "lumarest/gtk/store_preparation.h"
#include "lumarest/gtk/translations.h"
#include "lumarest/stores/runtime_folder.h"

namespace {

// GLib calls the writer on the thread that logs, and GIO's and dconf's
// worker threads log while the main thread does: what the writer keeps is
// shared, under a lock. Two threads appending to the text at once once
// freed its buffer twice and ended a test run. The log is never destroyed:
// a worker thread may still log while the process exits.
struct Log {
  std::atomic<int> warnings{0};
  std::mutex lock;
  std::string text;
};

Log& TheLog() {
  static Log* const log = new Log;
  return *log;
}

GLogWriterOutput CountingWriter(GLogLevelFlags level, const GLogField* fields, gsize count, gpointer) {
  Log& log = TheLog();
  if ((level & (G_LOG_LEVEL_WARNING | G_LOG_LEVEL_CRITICAL)) != 0) ++log.warnings;
  for (gsize i = 0; i < count; ++i) {
    if (g_strcmp0(fields[i].key, "MESSAGE") == 0 && fields[i].length < 0) {
      const std::lock_guard<std::mutex> hold(log.lock);
      log.text += static_cast<const char*>(fields[i].value);
      log.text += '\n';
    }
  }
  return g_log_writer_default(level, fields, count, nullptr);
}

void Default(const char* name, const std::string& value) { setenv(name, value.c_str(), 0); }

// A folder of this process's own inside the build tree: test processes
// running side by side share no cookie store, download folder or default
// browser. It goes when the process is done; what the engine's processes
// still write as they exit is swept by the next run, as is the folder of a
// process that did not finish.
std::string OwnFolder() {
  namespace fs = std::filesystem;
  std::error_code error;
  fs::create_directories(LUMAREST_TEST_XDG, error);
  for (const fs::directory_entry& entry : fs::directory_iterator(LUMAREST_TEST_XDG, error)) {
    const std::string name = entry.path().filename().string();
    unsigned long pid = 0;
    if (std::sscanf(name.c_str(), "run-%lu-", &pid) == 1 && !fs::exists("/proc/" + std::to_string(pid))) {
      fs::remove_all(entry.path(), error);
    }
  }
  std::string folder = LUMAREST_TEST_XDG "/run-" + std::to_string(getpid()) + "-XXXXXX";
  if (mkdtemp(folder.data()) == nullptr) {
    perror(LUMAREST_TEST_XDG);
    std::exit(1);
  }
  return folder;
}

}  // namespace

int lumarest::testing::LoggedWarnings() { return TheLog().warnings; }

std::string lumarest::testing::LoggedText() {
  const std::lock_guard<std::mutex> hold(TheLog().lock);
  return TheLog().text;
}

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  // Where each test runs is marked next to it (sessions.h); CTest asks for
  // the tests of a desktop by a filter that names it. A mark that names no
  // test fails every listing and every run of the program.
  std::string problem;
  const std::optional<unsigned> session = lumarest::testing::SessionAskedFor(GTEST_FLAG_GET(filter));
  const std::string sessionFilter = lumarest::testing::SessionFilter(session.value_or(0), problem);
  if (!problem.empty()) {
    fprintf(stderr, "%s", problem.c_str());
    return 1;
  }
  if (session) GTEST_FLAG_SET(filter, sessionFilter);
  // Listing the tests (CTest's discovery) needs no display.
  if (GTEST_FLAG_GET(list_tests)) return RUN_ALL_TESTS();
  // The drawing never depends on the machine's GL driver, nor on its
  // point release: GDK opens no GL, GTK and WebKit paint without it.
  lumarest::gtk::TakeNonGlPaths();
  Default("NO_AT_BRIDGE", "1");
  Default("GTK_A11Y", "none");
  // Always the build tree's: the tests write cookies, downloads and even a
  // default-browser association, none of which may touch the user's own.
  // The one exception is a window that a store test starts in a child of
  // its own, on folders the test made (stores_test.cpp).
  std::string own;
  if (getenv("LUMAREST_TEST_OWN_STORES") == nullptr) {
    own = OwnFolder();
    setenv("XDG_DATA_HOME", (own + "/data").c_str(), 1);
    setenv("XDG_CACHE_HOME", (own + "/cache").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (own + "/config").c_str(), 1);
  }
  // As the program's main does, before GLib reads the environment. The
  // test's wrapper (with-display.sh, with-wayland.sh) gives each test
  // process a short runtime folder of its own; run without one, the test
  // makes its own as the program would.
  const lumarest::stores::RuntimeFolder runtimeFolder;
  lumarest::gtk::SetAsideUnusableBaseFolders();
  g_set_prgname("lumarest");
  // The build tree's catalogues, as the program run from the build tree
  // reads them; the language is the test's environment's (C unless a test
  // asks for another).
  lumarest::gtk::UseTranslations(LUMAREST_TEST_LOCALEDIR);
  g_set_application_name("Lumarest");
  g_log_set_writer_func(CountingWriter, nullptr, nullptr);
  g_log_set_always_fatal(static_cast<GLogLevelFlags>(G_LOG_LEVEL_CRITICAL | G_LOG_LEVEL_ERROR));
  // Criticals of this process are fatal (above), as G_DEBUG=fatal-criticals
  // makes them. The engine's web and network processes must not inherit
  // that variable from a runner that sets it: a critical inside the engine
  // (libsoup logs one for a connection a server closed at once) would abort
  // the engine's process and turn a recoverable page into an internal error.
  // GLib read it as it loaded. It goes before GTK starts its first threads,
  // which may read the environment while it changes.
  g_unsetenv("G_DEBUG");
  if (!gtk_init_check()) {
    fprintf(stderr, "No display: run the GUI tests under Xvfb (xvfb-run -a).\n");
    return 1;
  }
  Gtk::init_gtkmm_internals();
  const int result = RUN_ALL_TESTS();
  std::error_code error;
  if (!own.empty()) std::filesystem::remove_all(own, error);
  return result;
}
