// The program's own look at the engine's processes: which one to end for
// its size, and the system's text it reads the sizes and kinds from.
#include <gtest/gtest.h>

#include "lumarest/memory/engine_memory.h"

namespace lumarest::memory {
namespace {

constexpr std::uint64_t kMb = 1024 * 1024;
using Kind = EngineProcessKind;

MemoryLimits Limits(std::uint32_t web, std::uint32_t network, double threshold = 1.0) {
  MemoryLimits limits;
  limits.webProcessMegabytes = web;
  limits.networkProcessMegabytes = network;
  limits.killThreshold = threshold;
  return limits;
}

TEST(MemoryLimitsByProcess, TheProcessesOverTheirOwnKindsLimitAreEnded) {
  struct Case {
    const char* name;
    MemoryLimits limits;
    std::vector<EngineProcessSize> processes;
    std::vector<int> ended;
  };
  const Case cases[] = {
      {"all under", Limits(1024, 512), {{10, Kind::Web, 1023 * kMb}, {11, Kind::Network, 511 * kMb}}, {}},
      {"a web process at its limit", Limits(1024, 512), {{10, Kind::Web, 1024 * kMb}, {12, Kind::Web, 20 * kMb}}, {10}},
      // The network process's limit is its own, smaller one.
      {"network over its limit, under the web one", Limits(1024, 512), {{11, Kind::Network, 600 * kMb}}, {11}},
      {"web under its limit, over the network one", Limits(1024, 512), {{10, Kind::Web, 600 * kMb}}, {}},
      {"two over, in order", Limits(1024, 512),
       {{12, Kind::Web, 2048 * kMb}, {10, Kind::Web, 5 * kMb}, {11, Kind::Network, 513 * kMb}}, {12, 11}},
      // The sandbox and the D-Bus proxy are never ended, whatever they hold.
      {"other processes", Limits(1024, 512), {{13, Kind::Other, 9000 * kMb}}, {}},
      {"the kill threshold scales the limit", Limits(1000, 500, 0.5),
       {{10, Kind::Web, 500 * kMb}, {11, Kind::Network, 249 * kMb}}, {10}},
      {"a limit of 0 is none", Limits(0, 0), {{10, Kind::Web, 9000 * kMb}, {11, Kind::Network, 9000 * kMb}}, {}},
      // A process whose id was never found is not signalled: kill(0) would
      // end the program's own process group.
      {"no pid", Limits(1024, 512), {{0, Kind::Web, 4096 * kMb}}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ProcessesOverLimit(c.processes, c.limits), c.ended);
  }
}

TEST(MemoryLimitsByProcess, PrivateMemoryIsTheResidentLessTheSharedPages) {
  struct Case {
    const char* statm;
    std::optional<std::uint64_t> bytes;
  };
  const Case cases[] = {
      {"123456 5000 1000 20 0 4000 0\n", 4000 * 4096},
      {"123456 5000 1000 20 0 4000 0", 4000 * 4096},
      {"1 0 0 0 0 0 0\n", 0},
      // Larger than 32 bits of pages' bytes.
      {"9000000 2000000 1000 1 0 1 0\n", std::uint64_t{1999000} * 4096},
      {"", std::nullopt},
      {"123456 5000\n", std::nullopt},
      {"123456 x 1000 20 0 4000 0\n", std::nullopt},
      {"123456 5000 1000x 20\n", std::nullopt},
      {"123456 10 1000 20 0 4000 0\n", std::nullopt},  // more shared than resident
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.statm);
    EXPECT_EQ(PrivateBytesFromStatm(c.statm, 4096), c.bytes);
  }
}

TEST(MemoryLimitsByProcess, TheEnginesProcessesAreToldByTheirCommandNames) {
  const std::pair<const char*, Kind> cases[] = {
      {"WebKitWebProces\n", Kind::Web},     {"WebKitWebProcess", Kind::Web},
      {"WebKitNetworkPr\n", Kind::Network}, {"WebKitNetworkProcess", Kind::Network},
      {"bwrap\n", Kind::Other},             {"xdg-dbus-proxy\n", Kind::Other},
      {"WebKitGPUProces\n", Kind::Other},   {"", Kind::Other},
      {"WebKitWebProc\n", Kind::Other},
  };
  for (const auto& [command, kind] : cases) {
    SCOPED_TRACE(command);
    EXPECT_EQ(KindOfCommand(command), kind);
  }
}

// A tab that takes in data without end is ended before the network process
// reaches its limit: the web process that read the most, once the network
// process holds half its limit and still grows.
TEST(MemoryLimitsByProcess, TheTabTakingInIsEndedBeforeTheSharedNetworkProcessReachesItsLimit) {
  struct Case {
    const char* name;
    NetworkIntake network;
    std::vector<WebProcessReads> web;
    int ended;
  };
  const MemoryLimits limits = Limits(1024, 512);
  const Case cases[] = {
      {"under half", {255 * kMb, 40 * kMb}, {{10, 9000}, {11, 3}}, 0},
      {"at half and growing", {256 * kMb, 40 * kMb}, {{10, 9000}, {11, 3}}, 10},
      {"the most reads win", {300 * kMb, 40 * kMb}, {{10, 300}, {11, 9000}, {12, 0}}, 11},
      {"not growing", {300 * kMb, kIntakeGrowthBytes - 1}, {{10, 9000}}, 0},
      {"growing just enough", {300 * kMb, kIntakeGrowthBytes}, {{10, 9000}}, 10},
      {"no tab reads enough", {300 * kMb, 40 * kMb}, {{10, kIntakeReads - 1}, {11, 0}}, 0},
      {"reads just enough", {300 * kMb, 40 * kMb}, {{10, kIntakeReads}, {11, 0}}, 10},
      {"no web process", {300 * kMb, 40 * kMb}, {}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(WebProcessTakingIn(c.network, c.web, limits), c.ended);
  }
  EXPECT_EQ(WebProcessTakingIn({300 * kMb, 40 * kMb}, std::vector<WebProcessReads>{{10, 9000}}, Limits(1024, 0)), 0)
      << "a network limit of 0 is no limit";
}

TEST(MemoryLimitsByProcess, ReadCallsAreTheSyscrLineOfTheIoFile) {
  struct Case {
    const char* text;
    std::optional<std::uint64_t> reads;
  };
  const Case cases[] = {
      {"rchar: 0\nwchar: 12\nsyscr: 20767\nsyscw: 5\n", 20767},
      {"syscr: 3\n", 3},
      {"rchar: 0\nsyscr: \n", std::nullopt},
      {"rchar: 0\nxsyscr: 9\n", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ReadsFromIo(c.text), c.reads);
  }
}

}  // namespace
}  // namespace lumarest::memory
