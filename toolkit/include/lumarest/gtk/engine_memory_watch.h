// The program's own look at the memory of the engine's web and network
// processes, once a second, and the end of the one that passed its limit.
//
// The engine's own check reads each process's whole memory map on that
// process's main thread; asked every second it kept the idle program busy.
// Here one timer in the program's process reads one line per process
// (/proc/PID/statm) and lets lumarest/memory/engine_memory.h decide. A web
// process that is ended this way is reported by the engine as gone, and its
// tab says the page has stopped, as for any other end of its process; a
// network process that is ended is started again by the engine.
//
// The engine does not tell its processes' ids. They are the program's
// descendants: the network process is its child, each web process the
// child of a sandbox process (bubblewrap) that is the program's child. They
// are looked for when the watch starts, when the engine starts a web
// process, when a watched one is gone, and now and then besides; between
// those, a tick only reads the files already open.
//
// A tab that takes in data without end grows the network process, which
// all tabs share: the watch ends that tab's web process first, by the rule
// of lumarest/memory/engine_memory.h (WebProcessTakingIn), so that the
// other tabs' loads go on.
#pragma once

#include <webkit/webkit.h>

#include "lumarest/memory/memory_limits.h"

namespace lumarest::gtk {

// Starts the watch for the processes of context and of the network
// session, once per program; later calls do nothing.
void WatchEngineMemory(WebKitWebContext* context, const memory::MemoryLimits& limits);

// How many of the engine's processes the watch has ended for their size,
// and how many web processes of those for what their tab took in.
int EngineProcessesEndedForMemory();
int WebProcessesEndedForIntake();

// How many web and network processes the watch measures now.
struct WatchedEngineProcesses {
  int web = 0;
  int network = 0;
};
WatchedEngineProcesses EngineProcessesWatched();

}  // namespace lumarest::gtk
