// What the views' web and network processes are started with: where they
// keep their data, and how much memory they may take.
//
// The stores live under the XDG data and cache directories. Before the
// engine opens them the program makes their folders, checks that it can
// write there, and checks the cookie file (lumarest/stores/cookie_file.h):
// a damaged one is moved aside and the engine starts a fresh one. Where a
// folder cannot be made or written, the views get a session that keeps
// everything in memory instead, and the program keeps working. Either way
// the user is told, once: see TakeStoreNotice.
//
// The engine's sandbox is given folders under the home, data, cache and
// config folders the environment names (fonts, themes), and ends the
// program when one of those names a file: see SetAsideUnusableBaseFolders.
#pragma once

#include <chrono>
#include <optional>
#include <string>

#include <webkit/webkit.h>

namespace lumarest::gtk {

// What the user is told about the stores: a headline and a sentence or two
// saying where and why, in the user's words.
struct StoreNotice {
  std::string headline;
  std::string detail;
};

// Call first in main, before GLib reads the environment. HOME,
// XDG_DATA_HOME, XDG_CACHE_HOME or XDG_CONFIG_HOME naming something that is
// not a folder is taken as not set, as the base directory rules take an
// invalid value, so that GLib falls back to its defaults and the sandbox is
// given folders that are folders. When that takes away the data or cache
// folder the user named, the stores stay in memory (the user chose not to
// have them in the default place) and the notice says so.
void SetAsideUnusableBaseFolders();

// The notice the network session's start left, once: the first call after
// the session was made returns it, every later call nothing.
std::optional<StoreNotice> TakeStoreNotice();

// A network session on stores that were checked first: on disk where the
// folders and the cookie file can be used, in memory where they cannot. The
// check waits up to storeBusyWait for another program that holds the cookie
// file. The network process's memory limits are set before it.
WebKitNetworkSession* NewCheckedNetworkSession(std::chrono::milliseconds storeBusyWait);

// The web context of every view: the web processes' memory limits
// (lumarest/stores/memory_limits.h) from the machine's memory.
WebKitWebContext* SharedWebContext();

}  // namespace lumarest::gtk
