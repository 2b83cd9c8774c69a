// MemoryLimitsFor; see memory_limits.h.
#include "lumarest/memory/memory_limits.h"

#include <unistd.h>

#include <algorithm>

namespace lumarest::memory {
namespace {

constexpr std::uint64_t kMegabyte = 1024 * 1024;

std::uint32_t Share(std::uint64_t machineBytes, std::uint64_t divisor, std::uint32_t floorMb, std::uint32_t ceilingMb) {
  const std::uint64_t megabytes = machineBytes / divisor / kMegabyte;
  return static_cast<std::uint32_t>(std::clamp<std::uint64_t>(megabytes, floorMb, ceilingMb));
}

}  // namespace

MemoryLimits MemoryLimitsFor(std::uint64_t machineBytes) {
  // A machine whose size is unknown is taken for a small one.
  if (machineBytes == 0) machineBytes = 4096 * kMegabyte;
  MemoryLimits limits;
  limits.webProcessMegabytes = Share(machineBytes, 8, 768, 4096);
  limits.networkProcessMegabytes = Share(machineBytes, 16, 384, 2048);
  return limits;
}

std::uint64_t MachineMemoryBytes() {
  const long pages = sysconf(_SC_PHYS_PAGES);
  const long pageSize = sysconf(_SC_PAGESIZE);
  if (pages <= 0 || pageSize <= 0) return 0;
  return static_cast<std::uint64_t>(pages) * static_cast<std::uint64_t>(pageSize);
}

}  // namespace lumarest::memory
