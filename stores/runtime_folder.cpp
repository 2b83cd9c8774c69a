// The runtime folder's rule and the program's own folder; see
// runtime_folder.h.
#include "lumarest/stores/runtime_folder.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>

namespace lumarest::stores {
namespace {

constexpr const char* kVariable = "XDG_RUNTIME_DIR";

std::optional<std::string> Getenv(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

void Setenv(const char* name, const std::optional<std::string>& value) {
  if (value) {
    setenv(name, value->c_str(), 1);
  } else {
    unsetenv(name);
  }
}

bool IsSocket(const std::string& path) {
  struct stat status {};
  return stat(path.c_str(), &status) == 0 && S_ISSOCK(status.st_mode);
}

// Where the private folder goes: the system's temporary folder, as GLib
// takes it, unless that is so deep that the folder would be too long too.
std::string TemporaryBase() {
  const std::optional<std::string> named = Getenv("TMPDIR");
  const std::size_t made = sizeof "/lumarest-XXXXXX" - 1;
  if (named && named->starts_with('/') && named->size() + made <= kLongestRuntimeFolder) return *named;
  return "/tmp";
}

}  // namespace

RuntimeFolderVerdict JudgeRuntimeFolder(const RuntimeFolderFacts& facts, unsigned user) {
  using enum RuntimeFolderVerdict;
  if (facts.path.empty()) return Unset;
  if (!facts.path.starts_with('/')) return NotAbsolute;
  if (!facts.exists) return Missing;
  if (!facts.isFolder) return NotAFolder;
  if (facts.owner != user) return NotTheUsers;
  if ((facts.mode & 0077) != 0) return OpenToOthers;
  if (facts.path.size() > kLongestRuntimeFolder) return TooLong;
  return Usable;
}

RuntimeFolderFacts LookAtRuntimeFolder(const char* path) {
  RuntimeFolderFacts facts;
  if (path == nullptr) return facts;
  facts.path = path;
  struct stat status {};
  if (stat(path, &status) != 0) return facts;
  facts.exists = true;
  facts.isFolder = S_ISDIR(status.st_mode);
  facts.owner = status.st_uid;
  facts.mode = status.st_mode & 07777;
  return facts;
}

RuntimeFolder::RuntimeFolder() : before_(Getenv(kVariable)) {
  const RuntimeFolderFacts facts = LookAtRuntimeFolder(before_ ? before_->c_str() : nullptr);
  const RuntimeFolderVerdict verdict = JudgeRuntimeFolder(facts, getuid());
  if (verdict == RuntimeFolderVerdict::Usable) {
    path_ = facts.path;
    return;
  }
  std::string made = TemporaryBase() + "/lumarest-XXXXXX";
  if (mkdtemp(made.data()) == nullptr) {
    path_ = before_.value_or("");
    return;
  }
  // Sockets in a folder of another user's could be anyone's.
  if (facts.isFolder && facts.owner == getuid()) HandOverSessionSockets(facts.path);
  setenv(kVariable, made.c_str(), 1);
  path_ = made;
  made_ = true;
}

// The desktop's own sockets in the folder set aside are still the
// desktop's: the window and the sound stay where the session has them.
void RuntimeFolder::HandOverSessionSockets(const std::string& old) {
  const std::optional<std::string> wayland = Getenv("WAYLAND_DISPLAY");
  if (wayland && !wayland->starts_with('/') && IsSocket(old + "/" + *wayland)) {
    handedOver_.emplace_back("WAYLAND_DISPLAY", wayland);
    setenv("WAYLAND_DISPLAY", (old + "/" + *wayland).c_str(), 1);
  }
  struct Service {
    const char* variable;
    std::string value;
    std::string socket;
  };
  const Service services[] = {
      {"DBUS_SESSION_BUS_ADDRESS", "unix:path=" + old + "/bus", old + "/bus"},
      {"PULSE_RUNTIME_PATH", old + "/pulse", old + "/pulse/native"},
      {"PIPEWIRE_RUNTIME_DIR", old, old + "/pipewire-0"},
  };
  for (const Service& service : services) {
    if (Getenv(service.variable) || !IsSocket(service.socket)) continue;
    handedOver_.emplace_back(service.variable, std::nullopt);
    setenv(service.variable, service.value.c_str(), 1);
  }
}

RuntimeFolder::~RuntimeFolder() {
  if (!made_) return;
  std::error_code error;
  std::filesystem::remove_all(path_, error);
  Setenv(kVariable, before_);
  for (const auto& [name, value] : handedOver_) Setenv(name, value);
}

}  // namespace lumarest::stores
