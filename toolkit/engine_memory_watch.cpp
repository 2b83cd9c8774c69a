// The watch of the engine's processes' memory; see engine_memory_watch.h.
//
// Each watched process is held by two descriptors opened when it was
// found: its statm file, read again from the start at every tick, and a
// process descriptor that signals it. Both stay bound to that process, so
// a process id the system gives out again after the process ended can
// neither be measured nor ended by mistake.
#include "lumarest/gtk/engine_memory_watch.h"

#include <dirent.h>
#include <fcntl.h>
#include <glib.h>
#include <signal.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <optional>
#include <cstdlib>
#include <string>
#include <vector>

#include "lumarest/memory/engine_memory.h"

namespace lumarest::gtk {
namespace {

using memory::EngineProcessKind;

// A tick in this many looks for new processes anyway: the engine starts a
// network process again without saying so.
constexpr int kTicksBetweenSearches = 15;
// After the engine says it starts a web process, the process appears within
// a tick or two; looks over a few ticks find it.
constexpr int kSearchesAfterStart = 4;
// Bubblewrap's own processes stand between the program and a web process.
constexpr int kSearchDepth = 3;

// The whole of a small /proc file, or nothing.
std::string ReadSmall(const std::string& path) {
  std::string text(256, '\0');
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return {};
  const ssize_t length = read(fd, text.data(), text.size());
  close(fd);
  text.resize(length > 0 ? static_cast<std::size_t>(length) : 0);
  return text;
}

// The children of process pid, over all its threads (each thread's
// children are listed under that thread).
std::vector<int> ChildrenOf(int pid) {
  std::vector<int> children;
  const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
  DIR* dir = opendir(tasks.c_str());
  if (dir == nullptr) return children;
  while (const dirent* entry = readdir(dir)) {
    if (entry->d_name[0] < '0' || entry->d_name[0] > '9') continue;
    std::string list;
    const std::string path = tasks + "/" + entry->d_name + "/children";
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) continue;
    char chunk[512];
    ssize_t length = 0;
    while ((length = read(fd, chunk, sizeof chunk)) > 0) list.append(chunk, static_cast<std::size_t>(length));
    close(fd);
    for (const char* at = list.c_str(); *at != '\0';) {
      char* end = nullptr;
      const long child = std::strtol(at, &end, 10);
      if (end == at) break;
      if (child > 0) children.push_back(static_cast<int>(child));
      at = end;
    }
  }
  closedir(dir);
  return children;
}

int OpenProcess(int pid) {
#ifdef SYS_pidfd_open
  return static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
#else
  (void)pid;
  return -1;
#endif
}

struct Watched {
  int pid = 0;
  EngineProcessKind kind = EngineProcessKind::Other;
  int statm = -1;
  int process = -1;  // -1 where the system has no process descriptors
  int io = -1;       // a web process's /proc/PID/io, -1 when it cannot be read
  std::uint64_t reads = 0;  // its read calls at the last look
};

// A process's read calls now, from its open io file.
std::optional<std::uint64_t> ReadsNow(int io) {
  if (io < 0) return std::nullopt;
  char text[512];
  const ssize_t length = pread(io, text, sizeof text - 1, 0);
  return length > 0 ? memory::ReadsFromIo({text, static_cast<std::size_t>(length)}) : std::nullopt;
}

class Watch {
 public:
  explicit Watch(const memory::MemoryLimits& limits) : limits_(limits), pageBytes_(sysconf(_SC_PAGESIZE)) {}

  void start(WebKitWebContext* context) {
    g_signal_connect_swapped(context, "initialize-web-process-extensions", G_CALLBACK(+[](Watch* watch) {
                               watch->searchesLeft_ = kSearchesAfterStart;
                             }),
                             this);
    searchesLeft_ = kSearchesAfterStart;
    const double seconds = std::max(limits_.pollSeconds, 0.1);
    if (seconds >= 1.0 && seconds == static_cast<int>(seconds)) {
      // Whole seconds: the system may wake the program for this together
      // with its other once-a-second work.
      g_timeout_add_seconds(static_cast<guint>(seconds), &Watch::Tick, this);
    } else {
      g_timeout_add(static_cast<guint>(seconds * 1000), &Watch::Tick, this);
    }
  }

  int ended() const { return ended_; }
  int endedForIntake() const { return endedForIntake_; }

  WatchedEngineProcesses watched() const {
    WatchedEngineProcesses counts;
    for (const Watched& process : watched_) {
      if (process.kind == EngineProcessKind::Web) ++counts.web;
      if (process.kind == EngineProcessKind::Network) ++counts.network;
    }
    return counts;
  }

 private:
  static gboolean Tick(gpointer data) {
    auto* self = static_cast<Watch*>(data);
    if (self->searchesLeft_ > 0 || ++self->ticksSinceSearch_ >= kTicksBetweenSearches) {
      if (self->searchesLeft_ > 0) --self->searchesLeft_;
      self->ticksSinceSearch_ = 0;
      self->search();
    }
    self->measure();
    return G_SOURCE_CONTINUE;
  }

  // Reads every watched process's size, forgets the ones that are gone and
  // ends the ones over their limits.
  void measure() {
    sizes_.clear();
    for (std::size_t i = 0; i < watched_.size();) {
      char text[128];
      const ssize_t length = pread(watched_[i].statm, text, sizeof text - 1, 0);
      const auto bytes = length > 0 ? memory::PrivateBytesFromStatm({text, static_cast<std::size_t>(length)},
                                                                    static_cast<std::uint64_t>(pageBytes_))
                                    : std::nullopt;
      if (!bytes) {
        forget(i);
        searchesLeft_ = std::max(searchesLeft_, 2);
        continue;
      }
      sizes_.push_back({watched_[i].pid, watched_[i].kind, *bytes});
      ++i;
    }
    for (const int pid : memory::ProcessesOverLimit(sizes_, limits_)) end(pid);
    end_tab_taking_in();
  }

  // Ends the web process of a tab that takes in data without end before
  // the network process, which all tabs share, reaches its limit.
  void end_tab_taking_in() {
    std::uint64_t networkBytes = 0;
    for (const memory::EngineProcessSize& size : sizes_) {
      if (size.kind == EngineProcessKind::Network) networkBytes = size.bytes;
    }
    const std::uint64_t growth = networkBytes > networkBytes_ ? networkBytes - networkBytes_ : 0;
    networkBytes_ = networkBytes;
    std::vector<memory::WebProcessReads> reads;
    for (Watched& process : watched_) {
      const std::optional<std::uint64_t> now = ReadsNow(process.io);
      if (!now) continue;
      reads.push_back({process.pid, *now >= process.reads ? *now - process.reads : 0});
      process.reads = *now;
    }
    const int pid = memory::WebProcessTakingIn({networkBytes, growth}, reads, limits_);
    if (pid == 0) return;
    const int before = ended_;
    end(pid);
    if (ended_ != before) ++endedForIntake_;
  }

  void end(int pid) {
    for (std::size_t i = 0; i < watched_.size(); ++i) {
      if (watched_[i].pid != pid) continue;
      bool sent = false;
#ifdef SYS_pidfd_send_signal
      if (watched_[i].process >= 0) sent = syscall(SYS_pidfd_send_signal, watched_[i].process, SIGKILL, nullptr, 0) == 0;
#endif
      if (!sent && watched_[i].process < 0) sent = kill(pid, SIGKILL) == 0;
      if (sent) ++ended_;
      forget(i);
      // The engine starts a new network process when it is next needed.
      searchesLeft_ = kSearchesAfterStart;
      return;
    }
  }

  // Finds the engine's processes among the program's descendants and
  // starts watching those it does not watch yet.
  void search() {
    std::vector<int> level = ChildrenOf(getpid());
    for (int depth = 0; depth < kSearchDepth && !level.empty(); ++depth) {
      std::vector<int> next;
      for (const int pid : level) {
        const std::string base = "/proc/" + std::to_string(pid);
        const EngineProcessKind kind = memory::KindOfCommand(ReadSmall(base + "/comm"));
        if (kind == EngineProcessKind::Other) {
          const std::vector<int> children = ChildrenOf(pid);
          next.insert(next.end(), children.begin(), children.end());
        } else if (!watches(pid)) {
          watch(pid, kind, base);
        }
      }
      level = std::move(next);
    }
  }

  bool watches(int pid) const {
    return std::any_of(watched_.begin(), watched_.end(), [pid](const Watched& w) { return w.pid == pid; });
  }

  void watch(int pid, EngineProcessKind kind, const std::string& base) {
    Watched watched{pid, kind, open((base + "/statm").c_str(), O_RDONLY | O_CLOEXEC), OpenProcess(pid)};
    if (watched.statm < 0) {
      if (watched.process >= 0) close(watched.process);
      return;
    }
    if (kind == EngineProcessKind::Web) {
      watched.io = open((base + "/io").c_str(), O_RDONLY | O_CLOEXEC);
      watched.reads = ReadsNow(watched.io).value_or(0);
    }
    watched_.push_back(watched);
  }

  void forget(std::size_t i) {
    close(watched_[i].statm);
    if (watched_[i].process >= 0) close(watched_[i].process);
    if (watched_[i].io >= 0) close(watched_[i].io);
    watched_.erase(watched_.begin() + static_cast<std::ptrdiff_t>(i));
  }

  const memory::MemoryLimits limits_;
  const long pageBytes_;
  std::vector<Watched> watched_;
  std::vector<memory::EngineProcessSize> sizes_;
  int searchesLeft_ = 0;
  int ticksSinceSearch_ = 0;
  int ended_ = 0;
  int endedForIntake_ = 0;
  std::uint64_t networkBytes_ = 0;  // the network process's size at the last look
};

Watch*& TheWatch() {
  static Watch* watch = nullptr;
  return watch;
}

}  // namespace

void WatchEngineMemory(WebKitWebContext* context, const memory::MemoryLimits& limits) {
  if (TheWatch() != nullptr) return;
  // Lives as long as the program, as the shared context does.
  TheWatch() = new Watch(limits);
  TheWatch()->start(context);
}

int EngineProcessesEndedForMemory() { return TheWatch() != nullptr ? TheWatch()->ended() : 0; }

int WebProcessesEndedForIntake() { return TheWatch() != nullptr ? TheWatch()->endedForIntake() : 0; }

WatchedEngineProcesses EngineProcessesWatched() { return TheWatch() != nullptr ? TheWatch()->watched() : WatchedEngineProcesses{}; }

}  // namespace lumarest::gtk
