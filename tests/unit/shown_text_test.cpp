// How much of a page's text reaches the window: texts of every size a page
// can send, cut for each kind of control, always whole UTF-8 characters.
#include <string>
#include <string_view>
#include <utility>

#include <gtest/gtest.h>

#include "lumarest/browse/shown_text.h"

namespace lumarest::browse {
namespace {

// True when text is a sequence of whole UTF-8 characters.
bool WholeCharacters(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const std::size_t length = lead < 0x80 ? 1 : (lead >> 5) == 0x6 ? 2 : (lead >> 4) == 0xE ? 3 : (lead >> 3) == 0x1E ? 4 : 0;
    if (length == 0 || i + length > text.size()) return false;
    for (std::size_t k = 1; k < length; ++k) {
      if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
    }
    i += length;
  }
  return true;
}

std::string Repeat(std::string_view piece, std::size_t bytes) {
  std::string text;
  while (text.size() < bytes) text += piece;
  return text;
}

TEST(ShownText, ATextThatFitsIsShownWhole) {
  EXPECT_EQ(ShownText("", kStatusTextBytes), "");
  EXPECT_EQ(ShownText("http://127.0.0.1/tv.htm", kAddressBytes), "http://127.0.0.1/tv.htm");
  const std::string exact = Repeat("\u20ac", kFileNameBytes);
  ASSERT_EQ(exact.size(), kFileNameBytes);
  EXPECT_EQ(ShownText(exact, kFileNameBytes), exact);
}

TEST(ShownText, ALongTextKeepsItsStartAndEndWithinTheLimit) {
  const std::size_t limits[] = {kStatusTextBytes, kDialogMessageBytes, kDialogAnswerBytes, kAddressBytes,
                                kFileNameBytes, 4};
  // ASCII, and one-, two-, three- and four-byte characters meeting the cut
  // at every offset.
  const std::string texts[] = {"http://a/" + Repeat("q", 1 << 20) + "/end", Repeat("\u00e9", 10 << 20),
                               Repeat("a\u20ac", 1 << 20), "s" + Repeat("\U0001F3AC", 1 << 20) + "e",
                               Repeat("ab\u00e9\u20ac\U0001F3AC", kAddressBytes + 7)};
  for (const std::string& text : texts) {
    for (const std::size_t limit : limits) {
      SCOPED_TRACE(testing::Message() << "text of " << text.size() << " bytes, limit " << limit);
      const std::string shown = ShownText(text, limit);
      EXPECT_LE(shown.size(), limit);
      // Less by a part of a character on either side at most.
      EXPECT_GE(shown.size() + 6, limit);
      EXPECT_TRUE(WholeCharacters(shown));
      const std::size_t ellipsis = shown.find("\u2026");
      ASSERT_NE(ellipsis, std::string::npos);
      EXPECT_TRUE(text.starts_with(shown.substr(0, ellipsis)));
      EXPECT_TRUE(text.ends_with(shown.substr(ellipsis + 3)));
    }
  }
}

TEST(ShownText, ALimitSmallerThanTheEllipsisShowsTheEllipsis) {
  EXPECT_EQ(ShownText("too long for it", 2), "\u2026");
}

TEST(WithoutPassword, ShowsNoPasswordAndLeavesEveryOtherAddressAlone) {
  const std::pair<const char*, const char*> cases[] = {
      {"http://user:secret@127.0.0.1/film.htm", "http://user@127.0.0.1/film.htm"},
      {"https://u:p@127.0.0.1:8443", "https://u@127.0.0.1:8443"},
      {"http://u:p:q@127.0.0.1/", "http://u@127.0.0.1/"},
      {"http://u:p@x@127.0.0.1/?a=b", "http://u@127.0.0.1/?a=b"},
      {"http://u:@127.0.0.1/", "http://u@127.0.0.1/"},
      {"http://:secret@127.0.0.1/", "http://127.0.0.1/"},
      {"ftp://u:p@127.0.0.1#top", "ftp://u@127.0.0.1#top"},
      // Nothing to take away: a user alone, an @ or a colon past the host.
      {"http://user@127.0.0.1/", "http://user@127.0.0.1/"},
      {"http://127.0.0.1/search?q=u:p@h", "http://127.0.0.1/search?q=u:p@h"},
      {"http://127.0.0.1/a#u:p@h", "http://127.0.0.1/a#u:p@h"},
      {"http://127.0.0.1:8469/", "http://127.0.0.1:8469/"},
      {"mailto:someone@example.org", "mailto:someone@example.org"},
      {"about:blank", "about:blank"},
      {"", ""},
  };
  for (const auto& [address, shown] : cases) EXPECT_EQ(WithoutPassword(address), shown) << address;
}

}  // namespace
}  // namespace lumarest::browse
