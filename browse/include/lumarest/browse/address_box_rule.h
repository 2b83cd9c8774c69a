// What the address box takes of the user's edits, and what it shows of an
// address a page goes to.
//
// The toolkit's edit field lays out its whole line again at every key, on
// the window's own thread, and the cost grows with the text: about 10 ms a
// key at 8,192 characters, 50 to 80 ms at 65,535 (the field's own limit).
// Common servers refuse request lines much longer than 8 KiB anyway. So the
// box holds at most kAddressBoxCharacters characters typed or pasted: an
// edit that would leave more in it is refused whole, and the user is told
// why, rather than the text being cut where nobody sees it.
//
// An address that a page goes to may be longer. The box then shows its
// start and its end around an ellipsis, short enough to leave room to type,
// and keeps the whole address behind it: left as it is shown, it stands for
// the whole address, which Enter and Go load (the toolkit layer's address box).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace lumarest::browse {

// The most characters the box holds of the user's typing and pasting.
inline constexpr std::size_t kAddressBoxCharacters = 8192;
// The most bytes the box shows of a longer address: half the box, so that
// the user can still type into what it shows.
inline constexpr std::size_t kShortenedAddressBytes = kAddressBoxCharacters / 2;

// An edit of the user's, in characters.
struct AddressEdit {
  std::size_t inBox = 0;     // in the box before the edit
  std::size_t replaced = 0;  // of those, the selected ones the edit replaces
  std::size_t inserted = 0;  // what the edit brings (a typed key, a paste)
};

struct AddressEditDecision {
  bool take = true;
  // What the user is told when the edit is refused; empty when it is taken.
  std::string message;
  // The same as a marked text with a %s for each value, in order, and the
  // values, for the toolkit side to fill into the text's translation.
  const char* messageFormat = "";
  std::vector<std::string> messageValues;
};

// Takes an edit that leaves at most kAddressBoxCharacters characters in the
// box, and refuses any other whole, with the reason.
AddressEditDecision DecideAddressEdit(const AddressEdit& edit);

// What the box shows of an address written into it: the address itself
// when it has at most kAddressBoxCharacters characters, else its start and
// end around an ellipsis, at most kShortenedAddressBytes bytes.
std::string AddressShownInBox(std::string_view address);

// format with each %s replaced by the next of values (none left: nothing).
std::string FillIn(std::string_view format, const std::vector<std::string>& values);

// The characters of a UTF-8 text (its code points).
std::size_t CharacterCount(std::string_view text);

}  // namespace lumarest::browse
