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

#include "lumarest/stores/memory_limits.h"

namespace lumarest::stores {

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

}  // namespace lumarest::stores
