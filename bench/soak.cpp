// lumarest-soak: the memory soak benchmark.
//
// One process holds the real window over the demo site, served in-process on
// 127.0.0.1, and browses it for a long while the way a user does: select a
// tab, type an address into Combo1, press Go, wait for the page. It samples
// the UI process's memory after navigation 50 and every 50 after that, and
// prints how far it grew since navigation 50. A process that keeps browsing
// and keeps growing is leaking somewhere; one that levels off after its
// caches have filled is not.
//
//   lumarest-soak [--navigations N] [--timeout S] [--time-limit S]
//
// The benchmark only measures: it exits 0 whatever the figures are, and
// non-zero only when it could not measure (no display, a page that did not
// load in time). Every wait is bounded and runs the GLib main loop; nothing
// sleeps a fixed time. bench/soak.sh builds it and runs it on an X server
// of its own.
#include <atomic>
#include <malloc.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtkmm.h>
#include <gtkmm/init.h>
#include <webkit/webkit.h>

#include "lumarest/gtk/form1_window.h"
#include "lumarest/gtk/render_paths.h"
#include "site_server.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr int kSampleEvery = 50;
constexpr double kTargetGrowthPercent = 10.0;
constexpr int kBrowsedTabs = 3;
// The pages the soak cycles through: every page of the demo site.
constexpr std::array<const char*, 7> kPages = {"/",          "/om.htm",         "/tv.htm",          "/about.htm",
                                               "/film-brask.htm", "/film-wager.htm", "/show-quarry.htm"};
// The pages the window opens by itself in tabs 0, 1 and 2.
constexpr std::array<const char*, 3> kStartPages = {"/", "/om.htm", "/tv.htm"};

struct Options {
  int navigations = 500;
  int timeoutSeconds = 20;      // for one page
  int timeLimitSeconds = 1800;  // for the whole run
};

void Usage(const char* program) {
  std::fprintf(stderr, "usage: %s [--navigations N] [--timeout S] [--time-limit S]\n", program);
}

// Reads a positive whole number no larger than max, or returns false.
bool ParseCount(const char* text, int max, int& out) {
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  if (end == text || *end != '\0' || value < 1 || value > max) return false;
  out = static_cast<int>(value);
  return true;
}

bool ParseOptions(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    int* target = nullptr;
    int max = 0;
    if (arg == "--navigations") {
      target = &options.navigations;
      max = 100000;
    } else if (arg == "--timeout") {
      target = &options.timeoutSeconds;
      max = 600;
    } else if (arg == "--time-limit") {
      target = &options.timeLimitSeconds;
      max = 24 * 3600;
    } else {
      return false;
    }
    if (i + 1 >= argc || !ParseCount(argv[i + 1], max, *target)) return false;
    ++i;
  }
  return true;
}

// ---------------------------------------------------------------------------
// Warnings: counted and reported, never fatal, since the soak measures and
// a warning in the middle of a long run is worth knowing about, not ending it.
// GLib calls the writer on whichever thread logs: the count is atomic.

std::atomic<int> loggedWarnings{0};

GLogWriterOutput CountingWriter(GLogLevelFlags level, const GLogField* fields, gsize count, gpointer) {
  if ((level & (G_LOG_LEVEL_WARNING | G_LOG_LEVEL_CRITICAL)) != 0) ++loggedWarnings;
  return g_log_writer_default(level, fields, count, nullptr);
}

// ---------------------------------------------------------------------------
// The main loop.

// Runs the main loop until the condition holds or the time is up; returns
// whether it holds. A timer wakes the loop at the deadline, so the wait
// ends even when nothing else happens.
bool WaitFor(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  bool timedOut = false;
  const guint timer = g_timeout_add(static_cast<guint>(timeout.count()), [](gpointer flag) -> gboolean {
    *static_cast<bool*>(flag) = true;
    return G_SOURCE_REMOVE;
  }, &timedOut);
  while (!condition()) {
    if (timedOut || Clock::now() >= deadline) return condition();
    g_main_context_iteration(nullptr, TRUE);
  }
  if (!timedOut) g_source_remove(timer);
  return true;
}

// Runs whatever is pending, bounded in count.
void Settle() {
  for (int i = 0; i < 10000 && g_main_context_pending(nullptr); ++i) g_main_context_iteration(nullptr, FALSE);
}

// ---------------------------------------------------------------------------
// Memory, from /proc.

// The value in kB of the line "key: N kB" of a /proc file, or -1.
long ProcField(const std::string& file, const std::string& key) {
  std::ifstream in(file);
  std::string line;
  while (std::getline(in, line)) {
    if (line.compare(0, key.size(), key) == 0 && line.size() > key.size() && line[key.size()] == ':') {
      return std::strtol(line.c_str() + key.size() + 1, nullptr, 10);
    }
  }
  return -1;
}

// Every process below this one (web and network processes, their sandbox
// and D-Bus proxy helpers), found by walking the parent links of /proc/*/stat.
std::vector<pid_t> Descendants() {
  std::multimap<pid_t, pid_t> children;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
    const std::string name = entry.path().filename().string();
    if (name.empty() || !std::all_of(name.begin(), name.end(), ::isdigit)) continue;
    std::ifstream in(entry.path() / "stat");
    std::string stat;
    std::getline(in, stat);
    // The command name may hold spaces and parentheses: the fields after it
    // start after its last ')'.
    const auto close = stat.rfind(')');
    if (close == std::string::npos) continue;
    std::istringstream rest(stat.substr(close + 1));
    char state = 0;
    pid_t parent = 0;
    if (rest >> state >> parent) children.emplace(parent, static_cast<pid_t>(std::stol(name)));
  }
  std::vector<pid_t> found;
  std::vector<pid_t> todo = {getpid()};
  // Bounded: a pid is visited once, and /proc lists finitely many.
  while (!todo.empty() && found.size() < 10000) {
    const pid_t parent = todo.back();
    todo.pop_back();
    const auto [first, last] = children.equal_range(parent);
    for (auto it = first; it != last; ++it) {
      found.push_back(it->second);
      todo.push_back(it->second);
    }
  }
  return found;
}

struct Sample {
  int navigation = 0;
  double seconds = 0;      // since the first navigation
  long rssKb = 0;          // VmRSS of this process
  long pssKb = 0;          // Pss of this process
  long pssAnonKb = 0;      // its anonymous part: what the process allocated itself
  // Bytes the C library's malloc has handed out and not had back. The
  // engine allocates most of its own objects from an allocator of its own,
  // which this does not see; run with Malloc=1 in the environment to send
  // those through malloc too, and this becomes the process's live heap.
  double heapMb = 0;
  long treePssKb = 0;      // Pss summed over the descendants
  long treePssAnonKb = 0;  // and its anonymous part
  int treeProcesses = 0;
  int treeUnreadable = 0;  // descendants whose memory could not be read
};

Sample TakeSample(int navigation, double seconds) {
  Sample s;
  s.navigation = navigation;
  s.seconds = seconds;
  s.rssKb = ProcField("/proc/self/status", "VmRSS");
  s.pssKb = ProcField("/proc/self/smaps_rollup", "Pss");
  s.pssAnonKb = ProcField("/proc/self/smaps_rollup", "Pss_Anon");
  const struct mallinfo2 heap = mallinfo2();
  s.heapMb = static_cast<double>(heap.uordblks + heap.hblkhd) / (1024.0 * 1024.0);
  for (const pid_t pid : Descendants()) {
    const std::string rollup = "/proc/" + std::to_string(pid) + "/smaps_rollup";
    const long pss = ProcField(rollup, "Pss");
    const long anon = ProcField(rollup, "Pss_Anon");
    ++s.treeProcesses;
    if (pss < 0 || anon < 0) {
      ++s.treeUnreadable;
    } else {
      s.treePssKb += pss;
      s.treePssAnonKb += anon;
    }
  }
  return s;
}

double Mib(long kb) { return static_cast<double>(kb) / 1024.0; }

double Growth(long now, long base) {
  return base > 0 ? 100.0 * static_cast<double>(now - base) / static_cast<double>(base) : 0.0;
}

// ---------------------------------------------------------------------------
// The window.

// Counts the loads each view has finished, failed or not, so that a wait
// can tell a new load's end from the state the view was already in (the
// page asked for may be the one shown).
struct LoadCounter {
  int finished = 0;
  int failed = 0;
};

void OnLoadChanged(WebKitWebView*, WebKitLoadEvent event, gpointer data) {
  if (event == WEBKIT_LOAD_FINISHED) ++static_cast<LoadCounter*>(data)->finished;
}

gboolean OnLoadFailed(WebKitWebView*, WebKitLoadEvent, const char*, GError*, gpointer data) {
  ++static_cast<LoadCounter*>(data)->failed;
  return FALSE;  // the window's own handler decides what the user sees
}

std::string Uri(WebKitWebView* view) {
  const char* uri = webkit_web_view_get_uri(view);
  return uri != nullptr ? uri : "";
}

bool Loaded(WebKitWebView* view, const std::string& address) {
  return Uri(view) == address && !webkit_web_view_is_loading(view);
}

void SetDefault(const char* name, const std::string& value) { setenv(name, value.c_str(), 0); }

int Run(const Options& options, const std::string& profileDir) {
  // The engine's stores and GTK's own state go to the run's own directory,
  // so that no user state is read or touched. GLib reads these once, so
  // they are set before anything asks for them.
  setenv("XDG_DATA_HOME", (profileDir + "/data").c_str(), 1);
  setenv("XDG_CACHE_HOME", (profileDir + "/cache").c_str(), 1);
  setenv("XDG_CONFIG_HOME", (profileDir + "/config").c_str(), 1);
  // No assistive technology runs on the benchmark's display.
  SetDefault("NO_AT_BRIDGE", "1");
  SetDefault("GTK_A11Y", "none");
  // The drawing paths the program itself would take on this machine.
  lumarest::gtk::ChooseRenderPaths();
  g_set_prgname("lumarest");
  g_set_application_name("Lumarest");
  g_log_set_writer_func(CountingWriter, nullptr, nullptr);

  if (!gtk_init_check()) {
    std::fprintf(stderr, "lumarest-soak: no display; run it under Xvfb (bench/soak.sh does)\n");
    return 1;
  }
  Gtk::init_gtkmm_internals();

  const char* renderer = std::getenv("GSK_RENDERER");
  const char* dmabuf = std::getenv("WEBKIT_DISABLE_DMABUF_RENDERER");
  std::printf("Lumarest soak: %d navigations over tabs 0-2 and %zu pages, memory every %d from navigation %d\n",
              options.navigations, kPages.size(), kSampleEvery, kSampleEvery);
  std::printf("  drawing: GSK_RENDERER=%s WEBKIT_DISABLE_DMABUF_RENDERER=%s (%s)\n", renderer ? renderer : "(unset)",
              dmabuf ? dmabuf : "(unset)",
              lumarest::gtk::HasGpuRenderNode() ? "GPU render node present" : "no GPU render node");
  std::printf("  profile: %s (removed at the end)\n", profileDir.c_str());
  std::fflush(stdout);

  int status = 0;
  {
    lumarest::site::SiteServer site(0);
    const std::string base = site.base_address();
    const auto started = Clock::now();
    auto* window = new lumarest::gtk::Form1Window(base);
    lumarest::gtk::ControlSet& controls = window->controls();

    std::array<LoadCounter, kBrowsedTabs> counters{};
    std::array<WebKitWebView*, kBrowsedTabs> views{};
    std::vector<std::pair<WebKitWebView*, gulong>> handlers;
    for (int i = 0; i < kBrowsedTabs; ++i) {
      views[i] = controls.browser(i).view();
      handlers.emplace_back(views[i], g_signal_connect(views[i], "load-changed", G_CALLBACK(OnLoadChanged), &counters[i]));
      handlers.emplace_back(views[i], g_signal_connect(views[i], "load-failed", G_CALLBACK(OnLoadFailed), &counters[i]));
    }

    window->present();
    const bool up = WaitFor(
        [&] {
          if (!window->get_mapped()) return false;
          for (int i = 0; i < kBrowsedTabs; ++i) {
            if (!Loaded(views[i], base + kStartPages[i])) return false;
          }
          return true;
        },
        std::chrono::seconds(std::max(options.timeoutSeconds, 60)));
    const double startSeconds = std::chrono::duration<double>(Clock::now() - started).count();
    if (!up) {
      std::fprintf(stderr, "lumarest-soak: the window or its three start pages did not come up\n");
      status = 1;
    } else {
      std::printf("  window up, three start pages loaded: %.2f s\n", startSeconds);
      std::fflush(stdout);
    }

    std::vector<Sample> samples;
    std::vector<double> navigationMs;
    int failedLoads = 0;
    bool timeLimitReached = false;
    Gtk::Button& go = controls.button("Command22");
    const auto firstNavigation = Clock::now();
    const auto timeLimit = firstNavigation + std::chrono::seconds(options.timeLimitSeconds);
    const auto elapsed = [&] { return std::chrono::duration<double>(Clock::now() - firstNavigation).count(); };

    int made = 0;  // navigations whose page has loaded
    const auto sample = [&](int navigation) {
      Settle();
      samples.push_back(TakeSample(navigation, elapsed()));
      const Sample& s = samples.back();
      std::printf("  navigation %5d: RSS %7.1f MiB, PSS %7.1f MiB, heap %6.1f MiB, web tree PSS %7.1f MiB  (%.1f s)\n",
                  s.navigation, Mib(s.rssKb), Mib(s.pssKb), s.heapMb, Mib(s.treePssKb), s.seconds);
      std::fflush(stdout);
    };
    for (int n = 1; status == 0 && n <= options.navigations; ++n) {
      if (Clock::now() >= timeLimit) {
        timeLimitReached = true;
        break;
      }
      const int tab = (n - 1) % kBrowsedTabs;
      const std::string address = base + kPages[static_cast<std::size_t>(n - 1) % kPages.size()];
      LoadCounter& counter = counters[static_cast<std::size_t>(tab)];
      const int finishedBefore = counter.finished;
      const int failedBefore = counter.failed;
      const auto begun = Clock::now();

      // As a user does it: the tab, the address typed, then Go.
      controls.SSTab1().notebook().set_current_page(tab);
      controls.Combo1().SetText(address);
      g_signal_emit_by_name(go.gobj(), "clicked");

      WebKitWebView* view = views[static_cast<std::size_t>(tab)];
      const bool loaded = WaitFor([&] { return counter.finished > finishedBefore && Loaded(view, address); },
                                  std::chrono::seconds(options.timeoutSeconds));
      navigationMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - begun).count());
      failedLoads += counter.failed - failedBefore;
      if (!loaded) {
        std::fprintf(stderr, "lumarest-soak: navigation %d (tab %d, %s) did not load within %d s; view shows '%s'%s\n",
                     n, tab, address.c_str(), options.timeoutSeconds, Uri(view).c_str(),
                     webkit_web_view_is_loading(view) ? ", still loading" : "");
        status = 1;
        break;
      }
      // The server lists every request it answers; the soak has no use for
      // the list, and letting it grow would count as the program's growth.
      site.clear_requests();

      ++made;
      if (n % kSampleEvery == 0) sample(n);
    }
    // The last navigation made is sampled too, wherever the run stopped:
    // at a count that is not a multiple of the step, the time limit, or a
    // page that did not load.
    if (made > 0 && (samples.empty() || samples.back().navigation != made)) sample(made);
    const double totalSeconds = elapsed();

    // Each view keeps a history entry per page it has shown, up to the
    // engine's limit; the entries are a part of the UI process's memory
    // that grows with browsing by design, until that limit.
    std::string history;
    for (WebKitWebView* view : views) {
      history += (history.empty() ? "" : ", ") +
                 std::to_string(webkit_back_forward_list_get_length(webkit_web_view_get_back_forward_list(view)));
    }
    for (const auto& [view, id] : handlers) g_signal_handler_disconnect(view, id);
    const std::string lastError = window->last_error();
    window->close();
    delete window;
    Settle();

    // The table.
    std::printf("\n");
    if (!samples.empty()) {
      const Sample& base50 = samples.front();
      std::printf("| navigations | RSS (MiB) | RSS growth | PSS (MiB) | PSS growth | PSS anon (MiB) | anon growth |"
                  " heap in use (MiB) | web tree PSS (MiB) | web tree PSS anon (MiB) |\n");
      std::printf("|------------:|----------:|-----------:|----------:|-----------:|---------------:|------------:|"
                  "------------------:|-------------------:|------------------------:|\n");
      for (const Sample& s : samples) {
        std::printf("| %11d | %9.1f | %+9.1f%% | %9.1f | %+9.1f%% | %14.1f | %+10.1f%% | %17.1f | %18.1f | %23.1f |\n",
                    s.navigation, Mib(s.rssKb), Growth(s.rssKb, base50.rssKb), Mib(s.pssKb),
                    Growth(s.pssKb, base50.pssKb), Mib(s.pssAnonKb), Growth(s.pssAnonKb, base50.pssAnonKb), s.heapMb,
                    Mib(s.treePssKb), Mib(s.treePssAnonKb));
      }
      const Sample& last = samples.back();
      const double rssGrowth = Growth(last.rssKb, base50.rssKb);
      const double anonGrowth = Growth(last.pssAnonKb, base50.pssAnonKb);
      // The file-backed part of PSS (the libraries) is shared out among all
      // processes that map the same pages, the engine's own and any other
      // program's, so it moves whenever one of them starts or ends. What the
      // process allocated itself is RSS's and PSS's anonymous part: those
      // are what a leak makes grow, and what the target is read from.
      std::printf("\nTarget: UI process memory (RSS, and PSS's anonymous part) grows under %.0f %% from navigation %d "
                  "to the last.\n",
                  kTargetGrowthPercent, base50.navigation);
      std::printf("  RSS %+.1f %%, PSS anonymous %+.1f %% from navigation %d to %d: %s\n", rssGrowth, anonGrowth,
                  base50.navigation, last.navigation,
                  samples.size() < 2                                       ? "too few samples to tell"
                  : std::max(rssGrowth, anonGrowth) < kTargetGrowthPercent ? "within the target"
                                                                           : "over the target");
      std::printf("  PSS as a whole %+.1f %%: its file-backed part follows the other processes that map the same "
                  "libraries, on the whole machine\n",
                  Growth(last.pssKb, base50.pssKb));
      std::printf("  web process tree (for information): %d processes, PSS %.1f MiB (anonymous %.1f) at navigation %d, "
                  "%.1f MiB (anonymous %.1f) at %d",
                  last.treeProcesses, Mib(base50.treePssKb), Mib(base50.treePssAnonKb), base50.navigation,
                  Mib(last.treePssKb), Mib(last.treePssAnonKb), last.navigation);
      if (last.treeUnreadable > 0) std::printf(" (%d not readable, left out)", last.treeUnreadable);
      std::printf("\n");
    } else {
      std::printf("No samples: no navigation was made.\n");
    }
    if (!navigationMs.empty()) {
      std::vector<double> sorted = navigationMs;
      std::sort(sorted.begin(), sorted.end());
      double sum = 0;
      for (double ms : sorted) sum += ms;
      std::printf("Time: %zu navigations in %.1f s (start-up %.2f s before them); per navigation mean %.1f ms, "
                  "median %.1f ms, max %.1f ms\n",
                  navigationMs.size(), totalSeconds, startSeconds, sum / static_cast<double>(sorted.size()),
                  sorted[sorted.size() / 2], sorted.back());
    }
    if (timeLimitReached) std::printf("Stopped at the time limit of %d s.\n", options.timeLimitSeconds);
    std::printf("History entries in views 0, 1, 2 at the end: %s\n", history.c_str());
    std::printf("Loads reported failed: %d; GLib warnings and criticals: %d; error shown to the user: %s\n",
                failedLoads, loggedWarnings.load(), lastError.empty() ? "none" : lastError.c_str());
  }
  std::fflush(stdout);
  return status;
}

// The parent's wait for the soak's process tree is bounded by an alarm.
volatile sig_atomic_t reapDeadline = 0;

// Runs the soak in a child process and removes the run's directory once the
// whole tree is gone. The engine's network process outlives the window: it
// ends only when the UI process has, and writes its stores as it goes, so a
// directory removed by the UI process itself would come back. As a child
// subreaper this process inherits the engine's processes when the soak
// ends, and can tell when the last of them has.
int RunInChild(const Options& options) {
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/lumarest-soak-XXXXXX";
  if (mkdtemp(pattern.data()) == nullptr) {
    std::perror("lumarest-soak: mkdtemp");
    return 1;
  }
  const std::string profileDir = pattern;
  if (prctl(PR_SET_CHILD_SUBREAPER, 1) != 0) std::perror("lumarest-soak: PR_SET_CHILD_SUBREAPER");
  std::fflush(nullptr);
  const pid_t soak = fork();
  if (soak < 0) {
    std::perror("lumarest-soak: fork");
    std::filesystem::remove_all(profileDir);
    return 1;
  }
  if (soak == 0) {
    int status = 1;
    try {
      status = Run(options, profileDir);
    } catch (const std::exception& error) {
      std::fprintf(stderr, "lumarest-soak: %s\n", error.what());
    }
    std::fflush(nullptr);
    // Leaves without running this process's copy of the parent's exit
    // handlers; the toolkit's own state goes with the process.
    _exit(status);
  }

  // An interrupt from the terminal ends the soak, which is in the same
  // process group; this process stays to clean up after it.
  std::signal(SIGINT, SIG_IGN);
  int waitStatus = 0;
  while (waitpid(soak, &waitStatus, 0) < 0 && errno == EINTR) {
  }
  const int status = WIFEXITED(waitStatus) ? WEXITSTATUS(waitStatus) : 1;
  if (WIFSIGNALED(waitStatus)) std::fprintf(stderr, "lumarest-soak: ended by signal %d\n", WTERMSIG(waitStatus));

  // The engine's processes, now this process's children, end once they see
  // the UI process gone. The wait for them is bounded.
  struct sigaction onAlarm = {};
  onAlarm.sa_handler = [](int) { reapDeadline = 1; };
  sigaction(SIGALRM, &onAlarm, nullptr);  // no SA_RESTART: the alarm ends wait()
  alarm(30);
  while (!reapDeadline) {
    if (wait(nullptr) < 0 && errno == ECHILD) break;
  }
  alarm(0);
  if (reapDeadline) std::fprintf(stderr, "lumarest-soak: the engine's processes were still running after 30 s\n");
  std::error_code ignored;
  std::filesystem::remove_all(profileDir, ignored);
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!ParseOptions(argc, argv, options)) {
    Usage(argv[0]);
    return 2;
  }
  return RunInChild(options);
}
