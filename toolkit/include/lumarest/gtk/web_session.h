// The network session the views share and the web context of every view:
// where the engine keeps their stores, and how much memory its processes
// may take.
//
// The stores are prepared before the engine opens them
// (store_preparation.h): on disk where they can be used, in memory where
// they cannot. What the user must be told of that goes to the StoreNotices
// the session is made with, which main makes and gives to the window, so
// the window tells the user once.
//
// The order matters to the engine: the network process's memory limits
// must be set before the first network session exists.
#pragma once

#include <chrono>
#include <optional>
#include <utility>

#include <webkit/webkit.h>

#include "lumarest/gtk/store_preparation.h"
#include "lumarest/platform/timings.h"

namespace lumarest::gtk {

// What the stores' preparation left for the user, from the session's start
// until the window shows it: the first take() returns it, every later one
// nothing.
class StoreNotices {
 public:
  void leave(StoreNotice notice) { notice_ = std::move(notice); }
  std::optional<StoreNotice> take() { return std::exchange(notice_, std::nullopt); }

 private:
  std::optional<StoreNotice> notice_;
};

// The network session all views share: cookies and cache in WebKit's own
// store under the XDG data and cache directories, TLS errors never ignored.
// The first call makes it: its check of the cookie file waits up to
// storeBusyWait for another program that holds the file, and what the user
// must be told goes to notices (dropped where there are none). Later calls
// return it as it is.
WebKitNetworkSession* SharedNetworkSession(std::chrono::milliseconds storeBusyWait = platform::Timings{}.storeBusyWait,
                                           StoreNotices* notices = nullptr);

// A network session on stores that were checked first, the network
// process's memory limits set before it.
WebKitNetworkSession* NewCheckedNetworkSession(std::chrono::milliseconds storeBusyWait, StoreNotices* notices);

// The web context of every view: the web processes' memory limits
// (lumarest/memory/memory_limits.h) from the machine's memory.
WebKitWebContext* SharedWebContext();

}  // namespace lumarest::gtk
