// Where the views' stores go, decided before the engine opens them.
//
// The stores live under the XDG data and cache directories. Before the
// engine opens them the program makes their folders, checks that it can
// write there and that the data folder's disk has room for the cookies, and
// checks the cookie file (lumarest/stores/cookie_file.h): a damaged one is
// moved aside and the engine starts a fresh one. Where the data folder
// cannot be made or written, the stores are kept in memory instead, and the
// program keeps working. A cache folder that cannot be used costs only the
// cache: the data folder's stores, its saved cookies among them, are kept,
// and the cache goes to a folder of its own beside them. Whatever keeps the
// cookies from the disk, or moved them aside, is put in a notice for the
// user.
//
// The engine's sandbox is given folders under the home, data, cache and
// config folders the environment names (fonts, themes), and ends the
// program when one of those names a file: see SetAsideUnusableBaseFolders.
#pragma once

#include <chrono>
#include <optional>
#include <string>

namespace lumarest::gtk {

// What the user is told about the stores: a headline and a sentence or two
// saying where and why, in the user's words.
struct StoreNotice {
  std::string headline;
  std::string detail;
};

// The folders of stores the engine may keep on disk.
struct StoreFolders {
  std::string data;
  std::string cache;
  std::string cookieFile;
};

// The outcome of the preparation: the folders to use, or none when the
// stores stay in memory; and what the user must be told, if anything.
struct PreparedStores {
  std::optional<StoreFolders> onDisk;
  std::optional<StoreNotice> notice;
};

// Call first in main, before GLib reads the environment. HOME,
// XDG_DATA_HOME, XDG_CACHE_HOME or XDG_CONFIG_HOME naming something that is
// not a folder is taken as not set, as the base directory rules take an
// invalid value, so that GLib falls back to its defaults and the sandbox is
// given folders that are folders. When that takes away the data folder the
// user named, the stores stay in memory (the user chose not to have them in
// the default place) and the notice says so; when it takes away the cache
// folder, only the cache leaves the default place.
void SetAsideUnusableBaseFolders();

// Makes and checks the folders and the cookie file. The check of the cookie
// file waits up to busyWait for another program that holds it.
PreparedStores PrepareStores(std::chrono::milliseconds busyWait);

}  // namespace lumarest::gtk
