// The views' stores and the engine's memory limits; see web_session.h.
//
// The order matters to the engine: the network process's memory limits
// must be set before the first network session exists, and the cookie file
// must be checked before the session is told to use it, since the engine
// reads it as soon as it is named.
#include <fcntl.h>
#include <glib/gstdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>

#include "lumarest/gtk/engine_memory_watch.h"
#include "lumarest/gtk/web_session.h"
#include "lumarest/stores/cookie_file.h"
#include "lumarest/stores/memory_limits.h"
#include <glib/gi18n.h>
#include <glibmm/ustring.h>

namespace lumarest::gtk {

namespace {

constexpr const char* kStoreName = "lumarest";
constexpr const char* kCookieFile = "cookies.sqlite";

std::optional<StoreNotice>& PendingNotice() {
  static std::optional<StoreNotice> notice;
  return notice;
}

// Why a folder or file cannot be used, in the user's words where the
// system's own are technical.
std::string ErrnoText(int error) {
  switch (error) {
    case ENOTDIR:
      return _("part of that path is a file, not a folder");
    case EROFS:
      return _("the disk it is on can only be read");
    case EACCES:
    case EPERM:
      return _("you are not allowed to write there");
    case ENOSPC:
    case EDQUOT:
      return _("the disk is full");
    default:
      return g_strerror(error);
  }
}

// The user's data or cache folder that cannot be used, as the environment
// named it before SetAsideUnusableBaseFolders took it away.
struct UnusableFolder {
  std::string folder;
  std::string why;
};
std::optional<UnusableFolder>& SetAside() {
  static std::optional<UnusableFolder> folder;
  return folder;
}

// True when path names a file, or a path through one, where a folder
// belongs. A folder that does not exist yet is fine: it can be made.
bool NamesNoFolder(const char* path) {
  if (path == nullptr || *path == '\0') return false;
  struct stat status {};
  if (stat(path, &status) == 0) return !S_ISDIR(status.st_mode);
  return errno == ENOTDIR;
}

// The base folder as GLib would take it from the environment.
std::string BaseFolderNamed(const char* variable, const char* underHome) {
  const char* base = g_getenv(variable);
  if (base != nullptr && *base != '\0') return base;
  const char* home = g_getenv("HOME");
  return std::string(home != nullptr ? home : "") + underHome;
}

// Makes the folder, for the user alone: the stores hold cookies (logins
// among them) and the pages seen, and the engine itself would make them
// readable by everyone. Then checks that a file can be made in it, since a
// folder that exists may still be on a read-only disk. Returns why the
// folder cannot be used, or nothing.
std::optional<std::string> MakePrivateFolder(const std::string& path) {
  if (g_mkdir_with_parents(path.c_str(), 0700) != 0) return ErrnoText(errno);
  if (!g_file_test(path.c_str(), G_FILE_TEST_IS_DIR)) return ErrnoText(ENOTDIR);
  g_chmod(path.c_str(), 0700);
  std::string probe = path + "/.lumarest-write-test-XXXXXX";
  const int fd = g_mkstemp_full(probe.data(), O_RDWR, 0600);
  if (fd < 0) return ErrnoText(errno);
  close(fd);
  g_unlink(probe.c_str());
  return std::nullopt;
}

// Why an existing file cannot be written, or nothing.
std::optional<std::string> Unwritable(const std::string& file) {
  if (!g_file_test(file.c_str(), G_FILE_TEST_IS_REGULAR)) return std::nullopt;
  const int fd = g_open(file.c_str(), O_RDWR, 0);
  if (fd < 0) return ErrnoText(errno);
  close(fd);
  return std::nullopt;
}

std::string Today() {
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char date[16];
  std::strftime(date, sizeof date, "%Y-%m-%d", &local);
  return date;
}

StoreNotice InMemoryNotice(const std::string& where, const std::string& why) {
  return {_("Lumarest cannot save cookies on this computer"),
          Glib::ustring::sprintf(_("It cannot use %s (%s). Until that is fixed, cookies are kept only while Lumarest "
                                   "runs: sites you sign in to will not remember you after it closes."),
                                 where, why)};
}

StoreNotice MovedAsideNotice(const std::string& reason, const std::string& movedTo) {
  // The reason is the cookie check's, marked there and translated here.
  return {_("Lumarest's saved cookies were damaged"),
          Glib::ustring::sprintf(_("The cookie file could not be used (%s), so Lumarest kept it as %s and started a "
                                   "fresh one. Sites you were signed in to may ask you to sign in again."),
                                 _(reason.c_str()), movedTo)};
}

// Checks the cookie file and moves a damaged one aside. Returns what keeps
// the cookies from the disk, as a notice, or nothing when they can go there.
std::optional<StoreNotice> PrepareCookieFile(const std::string& file, std::chrono::milliseconds busyWait) {
  const stores::CookieFileCheck check = stores::CheckCookieFile(file, busyWait);
  if (check.state == stores::CookieFileState::Damaged) {
    std::error_code error;
    const std::filesystem::path moved = stores::MoveAside(file, Today(), error);
    if (error) return InMemoryNotice(file, error.message());
    PendingNotice() = MovedAsideNotice(check.reason, moved.string());
    return std::nullopt;
  }
  if (const auto why = Unwritable(file)) return InMemoryNotice(file, *why);
  return std::nullopt;
}

// The engine's own limits stay as a backstop, looked at as often as the
// engine looks by itself (every 30 s): asked every second, each of its
// processes would read its whole memory map every second. The program's
// own watch (engine_memory_watch.h) ends a process at its limit sooner.
void ApplyLimits(WebKitMemoryPressureSettings* settings, std::uint32_t megabytes,
                 const stores::MemoryLimits& limits) {
  webkit_memory_pressure_settings_set_memory_limit(settings, megabytes);
  webkit_memory_pressure_settings_set_kill_threshold(settings, limits.killThreshold);
}

const stores::MemoryLimits& Limits() {
  static const stores::MemoryLimits limits = stores::MemoryLimitsFor(stores::MachineMemoryBytes());
  return limits;
}

}  // namespace

void SetAsideUnusableBaseFolders() {
  const std::pair<const char*, const char*> stores[] = {{"XDG_DATA_HOME", "/.local/share"},
                                                        {"XDG_CACHE_HOME", "/.cache"}};
  for (const auto& [variable, underHome] : stores) {
    const std::string base = BaseFolderNamed(variable, underHome);
    if (!SetAside() && NamesNoFolder(base.c_str())) {
      SetAside() = UnusableFolder{base + "/" + kStoreName, ErrnoText(ENOTDIR)};
    }
  }
  for (const char* variable : {"XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_CONFIG_HOME", "HOME"}) {
    if (NamesNoFolder(g_getenv(variable))) g_unsetenv(variable);
  }
}

WebKitNetworkSession* NewCheckedNetworkSession(std::chrono::milliseconds storeBusyWait) {
  WebKitMemoryPressureSettings* network = webkit_memory_pressure_settings_new();
  ApplyLimits(network, Limits().networkProcessMegabytes, Limits());
  webkit_network_session_set_memory_pressure_settings(network);
  webkit_memory_pressure_settings_free(network);

  const std::string data = std::string(g_get_user_data_dir()) + "/" + kStoreName;
  const std::string cache = std::string(g_get_user_cache_dir()) + "/" + kStoreName;
  std::optional<StoreNotice> inMemory;
  if (SetAside()) inMemory = InMemoryNotice(SetAside()->folder, SetAside()->why);
  for (const std::string& folder : {data, cache}) {
    if (inMemory) break;
    if (const auto why = MakePrivateFolder(folder)) inMemory = InMemoryNotice(folder, *why);
  }
  const std::string cookies = data + "/" + kCookieFile;
  if (!inMemory) inMemory = PrepareCookieFile(cookies, storeBusyWait);
  if (inMemory) {
    // No folder of the session's own: the engine's sandbox would otherwise
    // be asked to bind folders that are not there, and end the program.
    PendingNotice() = std::move(inMemory);
    return webkit_network_session_new_ephemeral();
  }
  WebKitNetworkSession* session = webkit_network_session_new(data.c_str(), cache.c_str());
  // Cookies outlive the program, as in any browser: a site's login is still
  // there at the next start. The engine keeps them in memory unless told.
  webkit_cookie_manager_set_persistent_storage(webkit_network_session_get_cookie_manager(session), cookies.c_str(),
                                               WEBKIT_COOKIE_PERSISTENT_STORAGE_SQLITE);
  return session;
}

std::optional<StoreNotice> TakeStoreNotice() {
  std::optional<StoreNotice> notice = std::move(PendingNotice());
  PendingNotice().reset();
  return notice;
}

WebKitWebContext* SharedWebContext() {
  static WebKitWebContext* const context = [] {
    WebKitMemoryPressureSettings* settings = webkit_memory_pressure_settings_new();
    ApplyLimits(settings, Limits().webProcessMegabytes, Limits());
    auto* made = WEBKIT_WEB_CONTEXT(g_object_new(WEBKIT_TYPE_WEB_CONTEXT, "memory-pressure-settings", settings, nullptr));
    webkit_memory_pressure_settings_free(settings);
    WatchEngineMemory(made, Limits());
    return made;
  }();
  return context;
}

}  // namespace lumarest::gtk
