// The stores' preparation; see store_preparation.h.
//
// The cookie file must be checked before the session is told to use it,
// since the engine reads it as soon as it is named.
#include "lumarest/gtk/store_preparation.h"

#include <fcntl.h>
#include <glib.h>
#include <glib/gstdio.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <filesystem>
#include <system_error>

#include <glib/gi18n.h>
#include <glibmm/ustring.h>

#include "lumarest/stores/cookie_file.h"

namespace lumarest::gtk {

namespace {

constexpr const char* kStoreName = "lumarest";
constexpr const char* kCookieFile = "cookies.sqlite";
// The cache's folder inside the data folder, for a start whose own cache
// folder cannot be used.
constexpr const char* kSpareCache = "spare-cache";
// The room the data folder's disk must have left for the cookie file and
// its journal: the engine drops every cookie write it cannot make, and
// tells no one, so a disk with less is taken as full.
constexpr off_t kRoomForCookies = 1024 * 1024;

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

// A data or cache folder the user named that cannot be used, as the
// environment named it before SetAsideUnusableBaseFolders took it away.
// GLib reads the environment once per process, and so is this read.
struct UnusableFolder {
  std::string folder;
  std::string why;
};
struct SetAsideFolders {
  std::optional<UnusableFolder> data;
  std::optional<UnusableFolder> cache;
};
SetAsideFolders& SetAside() {
  static SetAsideFolders folders;
  return folders;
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
// folder that exists may still be on a read-only disk, and, where room is
// asked for, that the disk has that much left. Returns why the folder
// cannot be used, or nothing.
std::optional<std::string> MakePrivateFolder(const std::string& path, off_t room = 0) {
  if (g_mkdir_with_parents(path.c_str(), 0700) != 0) return ErrnoText(errno);
  if (!g_file_test(path.c_str(), G_FILE_TEST_IS_DIR)) return ErrnoText(ENOTDIR);
  g_chmod(path.c_str(), 0700);
  std::string probe = path + "/.lumarest-write-test-XXXXXX";
  const int fd = g_mkstemp_full(probe.data(), O_RDWR, 0600);
  if (fd < 0) return ErrnoText(errno);
  // posix_fallocate returns its error rather than setting errno.
  const int full = room > 0 ? posix_fallocate(fd, 0, room) : 0;
  close(fd);
  g_unlink(probe.c_str());
  if (full != 0) return ErrnoText(full);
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

// Checks the cookie file and moves a damaged one aside. Either way the
// stores stay on disk unless the file cannot be written or moved.
PreparedStores PrepareCookieFile(const StoreFolders& folders, std::chrono::milliseconds busyWait) {
  const std::string& file = folders.cookieFile;
  const stores::CookieFileCheck check = stores::CheckCookieFile(file, busyWait);
  if (check.state == stores::CookieFileState::Damaged) {
    std::error_code error;
    const std::filesystem::path moved = stores::MoveAside(file, Today(), error);
    if (error) return {.notice = InMemoryNotice(file, error.message())};
    return {.onDisk = folders, .notice = MovedAsideNotice(check.reason, moved.string())};
  }
  if (const auto why = Unwritable(file)) return {.notice = InMemoryNotice(file, *why)};
  return {.onDisk = folders};
}

// The cache folder to use: the user's own where it can be used, its
// stand-in inside the data folder where not. The stand-in of an earlier
// start goes once the user's folder can be used again.
std::string CacheFolder(const std::string& data) {
  const std::string cache = std::string(g_get_user_cache_dir()) + "/" + kStoreName;
  const std::string spare = data + "/" + kSpareCache;
  if (SetAside().cache || MakePrivateFolder(cache)) return spare;
  std::error_code ignored;
  std::filesystem::remove_all(spare, ignored);
  return cache;
}

}  // namespace

void SetAsideUnusableBaseFolders() {
  const std::pair<const char*, const char*> data = {"XDG_DATA_HOME", "/.local/share"};
  const std::pair<const char*, const char*> cache = {"XDG_CACHE_HOME", "/.cache"};
  for (const auto& [variable, underHome] : {data, cache}) {
    const std::string base = BaseFolderNamed(variable, underHome);
    if (!NamesNoFolder(base.c_str())) continue;
    auto& record = variable == data.first ? SetAside().data : SetAside().cache;
    record = UnusableFolder{base + "/" + kStoreName, ErrnoText(ENOTDIR)};
  }
  for (const char* variable : {"XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_CONFIG_HOME", "HOME"}) {
    if (NamesNoFolder(g_getenv(variable))) g_unsetenv(variable);
  }
}

PreparedStores PrepareStores(std::chrono::milliseconds busyWait) {
  if (const auto& unusable = SetAside().data) return {.notice = InMemoryNotice(unusable->folder, unusable->why)};
  const std::string data = std::string(g_get_user_data_dir()) + "/" + kStoreName;
  if (const auto why = MakePrivateFolder(data, kRoomForCookies)) return {.notice = InMemoryNotice(data, *why)};
  const std::string cache = CacheFolder(data);
  if (const auto why = MakePrivateFolder(cache)) return {.notice = InMemoryNotice(cache, *why)};
  return PrepareCookieFile({.data = data, .cache = cache, .cookieFile = data + "/" + kCookieFile}, busyWait);
}

}  // namespace lumarest::gtk
