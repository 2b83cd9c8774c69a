// Fuzzes the address fix-up rule with arbitrary typed text: it must never
// crash, and what it returns must hold up: no surrounding blanks or control
// characters, no tab or line break inside, never a script address, and an
// address with a scheme.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "lumarest/browse/address_rule.h"

namespace {

void Require(bool condition) {
  if (!condition) std::abort();
}

bool HasScheme(std::string_view address) {
  const auto colon = address.find(':');
  return colon != std::string_view::npos && colon > 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view typed(reinterpret_cast<const char*>(data), size);
  const auto address = lumarest::browse::AddressToLoad(typed);
  if (!address) return 0;
  Require(!address->empty());
  Require(static_cast<unsigned char>(address->front()) > 0x20);
  Require(static_cast<unsigned char>(address->back()) > 0x20);
  Require(address->find_first_of("\t\r\n") == std::string::npos);
  Require(HasScheme(*address));
  std::string lower;
  for (char c : address->substr(0, 11)) lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
  Require(lower.rfind("javascript:", 0) != 0);
  // Applying the rule again changes nothing: a fixed-up address is final.
  Require(lumarest::browse::AddressToLoad(*address) == address);
  return 0;
}
