// How much memory the engine's processes may take, from the machine's
// memory.
//
// Left to itself the engine never ends a process for its size: a page that
// allocates without end, or an endless response, grows its web and network
// processes until the machine runs out. The engine's memory pressure
// handler can end a process that passes a limit; these are the limits.
//
// A web process gets an eighth of the machine's memory: the site's pages
// need a few hundred megabytes at most, and even with several web
// processes at their limits at once, half the machine stays for everything
// else. The network process (cookies, cache, the responses on their way)
// gets a sixteenth. Both have floors, so that a small machine still shows
// ordinary pages, and ceilings, beyond which no page of a movie site goes.
// The process is ended at its limit, and its use is looked at every second:
// a runaway page grows a few hundred megabytes a second, so a slower look
// would let it pass the limit by gigabytes. The program looks itself, at
// every process from one timer (lumarest/gtk/engine_memory_watch.h); the
// engine keeps the same limits, looked at at its own slower pace, behind it.
#pragma once

#include <cstdint>

namespace lumarest::memory {

struct MemoryLimits {
  std::uint32_t webProcessMegabytes = 0;
  std::uint32_t networkProcessMegabytes = 0;
  // The fraction of the limit at which the engine ends the process.
  double killThreshold = 1.0;
  // How often the program looks at the processes' memory.
  double pollSeconds = 1.0;
};

MemoryLimits MemoryLimitsFor(std::uint64_t machineBytes);

// The machine's physical memory in bytes (0 when it cannot be told).
std::uint64_t MachineMemoryBytes();

}  // namespace lumarest::memory
