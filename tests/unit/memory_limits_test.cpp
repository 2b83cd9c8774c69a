// The engine's memory limits from the machine's memory: an eighth and a
// sixteenth, between their floors and ceilings.
#include <gtest/gtest.h>

#include "lumarest/memory/memory_limits.h"

namespace lumarest::memory {
namespace {

constexpr std::uint64_t kMb = 1024 * 1024;

TEST(MemoryLimits, AShareOfTheMachineBetweenFloorAndCeiling) {
  struct Case {
    std::uint64_t machineMb;
    std::uint32_t web, network;
  };
  const Case cases[] = {
      {0, 768, 384},           // unknown: taken for a small machine
      {2048, 768, 384},        // floors
      {8192, 1024, 512},       // an eighth, a sixteenth
      {24102, 3012, 1506},     // this kind of machine
      {65536, 4096, 2048},     // ceilings
      {1048576, 4096, 2048},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.machineMb);
    const MemoryLimits limits = MemoryLimitsFor(c.machineMb * kMb);
    EXPECT_EQ(limits.webProcessMegabytes, c.web);
    EXPECT_EQ(limits.networkProcessMegabytes, c.network);
    // The engine ends a process at its limit, and looks every second.
    EXPECT_EQ(limits.killThreshold, 1.0);
    EXPECT_EQ(limits.pollSeconds, 1.0);
  }
}

TEST(MemoryLimits, TheMachinesMemoryIsRead) {
  // Any machine this runs on has more than 256 MB and less than 64 TB.
  const std::uint64_t bytes = MachineMemoryBytes();
  EXPECT_GT(bytes, 256 * kMb);
  EXPECT_LT(bytes, 64ull * 1024 * 1024 * kMb);
}

}  // namespace
}  // namespace lumarest::memory
