// Which of the engine's processes to end for its size, and how their sizes
// are read from the system.
//
// The engine can end a process that passes its limit by itself, but only
// after the process has read its own memory map, which takes each process
// 10 to 17 ms: asked every second, the engine's three web processes and its
// network process would burn more CPU while the program idles than the
// whole program does otherwise. The program therefore looks at their sizes
// itself, from the one number the system keeps for every process anyway
// (the resident anonymous memory in /proc/PID/statm, a few microseconds to
// read), and ends the one that passed its limit. The engine's own check
// stays, at its own slow pace, as a backstop.
//
// Everything here is decided from text and numbers; finding the processes
// and ending them is the toolkit side's.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "lumarest/memory/memory_limits.h"

namespace lumarest::memory {

enum class EngineProcessKind { Web, Network, Other };

// The kind of an engine process from its command name (/proc/PID/comm,
// which the system cuts to 15 characters). Anything else the engine
// starts (its sandbox, its D-Bus proxy) is Other, and never ended.
EngineProcessKind KindOfCommand(std::string_view command);

// The process's own memory in bytes from the text of /proc/PID/statm: the
// resident pages less those backed by files and shared memory, so that the
// engine's libraries, mapped in every process, do not count against a
// page. Nothing when the text is not what the system writes there.
std::optional<std::uint64_t> PrivateBytesFromStatm(std::string_view statm, std::uint64_t pageBytes);

struct EngineProcessSize {
  int pid = 0;
  EngineProcessKind kind = EngineProcessKind::Other;
  std::uint64_t bytes = 0;
};

// The processes to end: each web or network process whose memory reached
// its limit (at the limits' kill threshold), in the order given.
std::vector<int> ProcessesOverLimit(std::span<const EngineProcessSize> processes, const MemoryLimits& limits);

// A tab that takes in data without end, a script's stream it reads and
// throws away, grows the one network process all tabs share (by about two
// fifths of what it takes in), not its own web process; at the network
// process's limit every tab's loads would end. So the tab is stopped first,
// by a limit of its own: once the network process holds half its limit and
// still grows, the web process that took in the most since the last look
// (the count of its reads, /proc/PID/io's syscr, since the system gives
// the count of a process's messages but not their bytes) is ended, if it
// took in enough to be the one. The other tabs, idle meanwhile, read next
// to nothing.
struct NetworkIntake {
  std::uint64_t networkBytes = 0;       // the network process's own memory now
  std::uint64_t networkGrowthBytes = 0;  // how much it grew since the last look
};

struct WebProcessReads {
  int pid = 0;
  std::uint64_t readsSinceLastLook = 0;
};

// The least the network process grows between two looks, and the fewest
// reads a web process makes meanwhile, for the rule to take it as taking in.
inline constexpr std::uint64_t kIntakeGrowthBytes = 1024 * 1024;
inline constexpr std::uint64_t kIntakeReads = 200;

// The web process to end for the network process's growth, or 0.
int WebProcessTakingIn(const NetworkIntake& network, std::span<const WebProcessReads> web, const MemoryLimits& limits);

// The count of read calls from the text of /proc/PID/io (its syscr line).
std::optional<std::uint64_t> ReadsFromIo(std::string_view io);

}  // namespace lumarest::memory
