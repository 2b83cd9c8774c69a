// KindOfCommand, PrivateBytesFromStatm and ProcessesOverLimit; see
// engine_memory.h.
#include "lumarest/memory/engine_memory.h"

#include <charconv>

namespace lumarest::memory {
namespace {

constexpr std::uint64_t kMegabyte = 1024 * 1024;

// The next number of a line of numbers separated by single spaces, from
// position; moves position past it and its space.
std::optional<std::uint64_t> NextNumber(std::string_view text, std::size_t& position) {
  std::uint64_t value = 0;
  const char* begin = text.data() + position;
  const char* end = text.data() + text.size();
  const auto [next, error] = std::from_chars(begin, end, value);
  if (error != std::errc{} || next == begin) return std::nullopt;
  if (next != end && *next != ' ' && *next != '\n') return std::nullopt;
  position = static_cast<std::size_t>(next - text.data()) + (next != end ? 1 : 0);
  return value;
}

std::uint64_t LimitBytes(std::uint32_t megabytes, double threshold) {
  return static_cast<std::uint64_t>(static_cast<double>(megabytes) * threshold * kMegabyte);
}

}  // namespace

EngineProcessKind KindOfCommand(std::string_view command) {
  if (!command.empty() && command.back() == '\n') command.remove_suffix(1);
  // The names are the engine's executables', cut to 15 characters.
  if (command == "WebKitWebProces" || command == "WebKitWebProcess") return EngineProcessKind::Web;
  if (command == "WebKitNetworkPr" || command == "WebKitNetworkProcess") return EngineProcessKind::Network;
  return EngineProcessKind::Other;
}

std::optional<std::uint64_t> PrivateBytesFromStatm(std::string_view statm, std::uint64_t pageBytes) {
  // size resident shared text lib data dirty, in pages.
  std::size_t position = 0;
  std::uint64_t fields[3] = {};
  for (std::uint64_t& field : fields) {
    const auto value = NextNumber(statm, position);
    if (!value) return std::nullopt;
    field = *value;
  }
  const std::uint64_t resident = fields[1];
  const std::uint64_t shared = fields[2];
  if (shared > resident) return std::nullopt;
  return (resident - shared) * pageBytes;
}

std::vector<int> ProcessesOverLimit(std::span<const EngineProcessSize> processes, const MemoryLimits& limits) {
  const std::uint64_t web = LimitBytes(limits.webProcessMegabytes, limits.killThreshold);
  const std::uint64_t network = LimitBytes(limits.networkProcessMegabytes, limits.killThreshold);
  std::vector<int> over;
  for (const EngineProcessSize& process : processes) {
    // A limit of 0 is no limit: the engine's settings take it the same way.
    const std::uint64_t limit = process.kind == EngineProcessKind::Web       ? web
                                : process.kind == EngineProcessKind::Network ? network
                                                                             : 0;
    if (limit > 0 && process.pid > 0 && process.bytes >= limit) over.push_back(process.pid);
  }
  return over;
}

int WebProcessTakingIn(const NetworkIntake& network, std::span<const WebProcessReads> web, const MemoryLimits& limits) {
  const std::uint64_t half = LimitBytes(limits.networkProcessMegabytes, limits.killThreshold) / 2;
  if (half == 0 || network.networkBytes < half || network.networkGrowthBytes < kIntakeGrowthBytes) return 0;
  const WebProcessReads* most = nullptr;
  for (const WebProcessReads& process : web) {
    if (process.pid > 0 && (most == nullptr || process.readsSinceLastLook > most->readsSinceLastLook)) most = &process;
  }
  return most != nullptr && most->readsSinceLastLook >= kIntakeReads ? most->pid : 0;
}

std::optional<std::uint64_t> ReadsFromIo(std::string_view io) {
  constexpr std::string_view kKey = "syscr: ";
  const std::size_t at = io.find(kKey);
  if (at == std::string_view::npos || (at != 0 && io[at - 1] != '\n')) return std::nullopt;
  std::size_t position = at + kKey.size();
  return NextNumber(io, position);
}

}  // namespace lumarest::memory
