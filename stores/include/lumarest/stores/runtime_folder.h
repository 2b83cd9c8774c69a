// The folder where the engine makes its sockets: the user's runtime folder
// (XDG_RUNTIME_DIR), or one of the program's own where that cannot be used.
//
// The engine's sandbox puts its D-Bus proxies' sockets under GLib's user
// runtime folder, several levels deep (webkitgtk/bus-proxy-XXXXXX/bus).
// Where XDG_RUNTIME_DIR is not set (a session without a login manager:
// su, some SSH and container sessions, cron), GLib falls back to the cache
// folder, which under a long home makes a socket path longer than a socket
// address can hold; the proxy then fails to start and the engine ends the
// program before its window opens. A runtime folder that is not the user's
// own, or is open to others, is no place for the user's sockets either.
//
// So before GLib reads the environment, the program judges the folder the
// environment names, and where it cannot be used makes a private one (0700,
// short, under the system's temporary folder) for the life of the program.
// Nothing is lost by it, so the user is told nothing.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace lumarest::stores {

// A socket's path has at most this many characters (sun_path less its end).
inline constexpr std::size_t kLongestSocketPath = 107;
// What the engine adds under the runtime folder for its deepest socket
// ("/webkitgtk/a11y-proxy-XXXXXX/bus" is 32), with room to spare for a
// longer name in a later release.
inline constexpr std::size_t kEngineSocketAllowance = 48;
inline constexpr std::size_t kLongestRuntimeFolder = kLongestSocketPath - kEngineSocketAllowance;

// What the file system says of the folder the environment names.
struct RuntimeFolderFacts {
  std::string path;  // as the environment names it; empty when unset
  bool exists = false;
  bool isFolder = false;
  unsigned owner = 0;  // user ID
  unsigned mode = 0;   // permission bits
};

enum class RuntimeFolderVerdict {
  Usable,
  Unset,
  NotAbsolute,
  Missing,
  NotAFolder,
  NotTheUsers,
  OpenToOthers,
  TooLong,
};

// The base directory rules' demands on a runtime folder (absolute, owned by
// the user, for the user alone), and room for the engine's sockets.
RuntimeFolderVerdict JudgeRuntimeFolder(const RuntimeFolderFacts& facts, unsigned user);

// The facts of the folder that path names (nullptr: unset), read with stat.
RuntimeFolderFacts LookAtRuntimeFolder(const char* path);

// Points XDG_RUNTIME_DIR at a usable folder for as long as it lives: the
// environment's own where it is usable, else a private one it makes and, at
// the end, removes with what is left in it, setting the environment back.
// Make it first in main, before anything asks GLib for the folder. Where no
// private folder can be made either, the environment stays as it was.
//
// A display or a sound server whose socket lies in the user's own folder set
// aside is still reached: WAYLAND_DISPLAY, the session bus, PulseAudio and
// PipeWire are pointed at their sockets there.
class RuntimeFolder {
 public:
  RuntimeFolder();
  ~RuntimeFolder();
  RuntimeFolder(const RuntimeFolder&) = delete;
  RuntimeFolder& operator=(const RuntimeFolder&) = delete;

  // The folder XDG_RUNTIME_DIR names now.
  const std::string& path() const { return path_; }
  // True when the folder is the program's own.
  bool made() const { return made_; }

 private:
  void HandOverSessionSockets(const std::string& old);

  std::string path_;
  bool made_ = false;
  std::optional<std::string> before_;
  // The variables pointed at the desktop's sockets, with their values before.
  std::vector<std::pair<const char*, std::optional<std::string>>> handedOver_;
};

}  // namespace lumarest::stores
