// The address box's rule; see address_box_rule.h.
#include "lumarest/browse/address_box_rule.h"

#include <algorithm>

#include "lumarest/browse/shown_text.h"
#include "lumarest/platform/translatable.h"

namespace lumarest::browse {
namespace {

// 65480 -> "65,480": the user reads the counts in the message.
std::string WithThousands(std::size_t value) {
  const std::string digits = std::to_string(value);
  std::string grouped;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) grouped.push_back(',');
    grouped.push_back(digits[i]);
  }
  return grouped;
}

}  // namespace

AddressEditDecision DecideAddressEdit(const AddressEdit& edit) {
  const std::size_t after = edit.inBox - std::min(edit.replaced, edit.inBox) + edit.inserted;
  if (after <= kAddressBoxCharacters) return {};
  const std::string limit = WithThousands(kAddressBoxCharacters);
  // A key typed into a full box, and a text that does not fit (pasted,
  // dropped or put together by an input method).
  AddressEditDecision decision{.take = false};
  if (edit.inserted == 1) {
    decision.messageFormat = LUMAREST_N_("The address box is full: it holds at most %s characters.");
    decision.messageValues = {limit};
  } else {
    decision.messageFormat =
        LUMAREST_N_("Not pasted: the address would have %s characters, and the address box holds at most %s.");
    decision.messageValues = {WithThousands(after), limit};
  }
  decision.message = FillIn(decision.messageFormat, decision.messageValues);
  return decision;
}

std::string FillIn(std::string_view format, const std::vector<std::string>& values) {
  std::string text;
  std::size_t next = 0;
  for (std::size_t at = 0; at < format.size(); ++at) {
    if (format.compare(at, 2, "%s") == 0) {
      if (next < values.size()) text += values[next++];
      ++at;
    } else {
      text += format[at];
    }
  }
  return text;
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
