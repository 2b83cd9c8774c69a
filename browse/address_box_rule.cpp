// The address box's rule; see address_box_rule.h.
#include "lumarest/browse/address_box_rule.h"

#include <algorithm>

#include "lumarest/browse/shown_text.h"

namespace lumarest::browse {
namespace {

// 65480 -> "65,480": the user reads the counts in the message.
std::string WithThousands(std::size_t value) {
  std::string digits = std::to_string(value);
  for (std::size_t at = digits.size(); at > 3; at -= 3) digits.insert(at - 3, ",");
  return digits;
}

}  // namespace

AddressEditDecision DecideAddressEdit(const AddressEdit& edit) {
  const std::size_t after = edit.inBox - std::min(edit.replaced, edit.inBox) + edit.inserted;
  if (after <= kAddressBoxCharacters) return {};
  const std::string limit = WithThousands(kAddressBoxCharacters);
  // A key typed into a full box, and a text that does not fit (pasted,
  // dropped or put together by an input method).
  if (edit.inserted == 1) return {false, "The address box is full: it holds at most " + limit + " characters."};
  return {false, "Not pasted: the address would have " + WithThousands(after) +
                     " characters, and the address box holds at most " + limit + "."};
}

std::string AddressShownInBox(std::string_view address) {
  if (CharacterCount(address) <= kAddressBoxCharacters) return std::string(address);
  return ShownText(address, kShortenedAddressBytes);
}

std::size_t CharacterCount(std::string_view text) {
  return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

}  // namespace lumarest::browse
