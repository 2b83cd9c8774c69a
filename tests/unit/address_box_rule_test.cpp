// The address box's rule: which edits of the user's it takes, what it says
// of those it refuses, and what it shows of an address a page goes to.
#include <string>

#include <gtest/gtest.h>

#include "lumarest/browse/address_box_rule.h"

namespace lumarest::browse {
namespace {

constexpr std::size_t kFull = kAddressBoxCharacters;

TEST(AddressBoxRule, TakesWhatLeavesAtMostTheLimitAndRefusesTheRestWhole) {
  struct Case {
    const char* what;
    AddressEdit edit;
    bool take;
    const char* message;
  };
  const Case cases[] = {
      {"a key into an empty box", {0, 0, 1}, true, ""},
      {"the key that fills the box", {kFull - 1, 0, 1}, true, ""},
      {"a key into a full box", {kFull, 0, 1},
       false, "The address box is full: it holds at most 8,192 characters."},
      {"a key over a selection in a full box", {kFull, 1, 1}, true, ""},
      {"a paste of the limit into an empty box", {0, 0, kFull}, true, ""},
      {"a paste one past the limit", {0, 0, kFull + 1},
       false, "Not pasted: the address would have 8,193 characters, and the address box holds at most 8,192."},
      {"a paste of the edit field's whole capacity", {0, 0, 65535},
       false, "Not pasted: the address would have 65,535 characters, and the address box holds at most 8,192."},
      {"a paste that fits only with the text already there", {100, 0, kFull - 99},
       false, "Not pasted: the address would have 8,193 characters, and the address box holds at most 8,192."},
      {"the same paste over the text it replaces", {100, 100, kFull - 99}, true, ""},
      {"a paste over a selection that frees just enough", {kFull, 10, 10}, true, ""},
      {"a selection longer than the box's text counts as the whole text", {5, 50, kFull}, true, ""},
      {"an input method's two characters into a full box", {kFull, 0, 2},
       false, "Not pasted: the address would have 8,194 characters, and the address box holds at most 8,192."},
      {"nothing inserted into a full box", {kFull, 0, 0}, true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const AddressEditDecision decision = DecideAddressEdit(c.edit);
    EXPECT_EQ(decision.take, c.take);
    EXPECT_EQ(decision.message, c.message);
    // The toolkit side fills the values into the text's translation.
    EXPECT_EQ(FillIn(decision.messageFormat, decision.messageValues), decision.message);
  }
}

TEST(AddressBoxRule, FillInPutsTheValuesInOrderAndDropsPlaceholdersLeftOver) {
  EXPECT_EQ(FillIn("%s von %s", {"a", "b"}), "a von b");
  EXPECT_EQ(FillIn("100% %s", {"x"}), "100% x");
  EXPECT_EQ(FillIn("%s und %s", {"a"}), "a und ");
  EXPECT_EQ(FillIn("keine", {"a"}), "keine");
}

TEST(AddressBoxRule, AnAddressLongerThanTheBoxIsShownShortenedWithRoomToType) {
  const std::string head = "http://127.0.0.1:8469/film.htm?q=";
  const std::string fits = head + std::string(kFull - head.size(), 'a');
  // Counted in characters, not bytes: 8,192 two-byte characters still fit.
  const std::string wide = head + [&] {
    std::string s;
    for (std::size_t i = head.size(); i < kFull; ++i) s += "\u00e9";
    return s;
  }();
  const std::string longer = fits + "z";
  const struct {
    const char* what;
    std::string address;
    bool whole;
  } cases[] = {
      {"a short address", "http://127.0.0.1:8469/", true},
      {"an address of the box's limit", fits, true},
      {"the limit in two-byte characters", wide, true},
      {"one character more", longer, false},
      {"a megabyte", head + std::string(1 << 20, 'q') + "/end", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string shown = AddressShownInBox(c.address);
    if (c.whole) {
      EXPECT_EQ(shown, c.address);
      continue;
    }
    EXPECT_LE(shown.size(), kShortenedAddressBytes);
    EXPECT_GE(shown.size() + 6, kShortenedAddressBytes);
    EXPECT_TRUE(shown.starts_with(head));
    EXPECT_EQ(shown.back(), c.address.back());
    EXPECT_NE(shown.find("\u2026"), std::string::npos);
    // What the box shows leaves room for the user's typing.
    EXPECT_TRUE(DecideAddressEdit({CharacterCount(shown), 0, kFull / 4}).take);
  }
}

TEST(AddressBoxRule, CountsCharactersNotBytes) {
  EXPECT_EQ(CharacterCount(""), 0u);
  EXPECT_EQ(CharacterCount("http://a/"), 9u);
  EXPECT_EQ(CharacterCount("\u00e9\u20ac\U0001F3AC"), 3u);
}

}  // namespace
}  // namespace lumarest::browse
