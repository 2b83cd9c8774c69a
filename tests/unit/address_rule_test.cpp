// The address fix-up rule as a table of typed texts and what loads.
#include <gtest/gtest.h>

#include "lumarest/browse/address_rule.h"

namespace lumarest::browse {
namespace {

struct Case {
  std::string typed;
  std::optional<std::string> loads;
};

const Case kCases[] = {
    {"", std::nullopt},
    {"   ", std::nullopt},
    {"\t\r\n \x01", std::nullopt},
    {"http://127.0.0.1:8469/om.htm", "http://127.0.0.1:8469/om.htm"},
    {"  https://movies.example/  ", "https://movies.example/"},
    {"HTTPS://Movies.Example/", "HTTPS://Movies.Example/"},
    {"about:blank", "about:blank"},
    {"mailto:someone@example.org", "mailto:someone@example.org"},
    {"file:///tmp/x.html", "file:///tmp/x.html"},
    {"movies.example", "http://movies.example"},
    {"movies.example/tv.htm?x=1#top", "http://movies.example/tv.htm?x=1#top"},
    {"localhost", "http://localhost"},
    {"localhost:8469", "http://localhost:8469"},
    {"127.0.0.1:8469/om.htm", "http://127.0.0.1:8469/om.htm"},
    {"//movies.example/x", "http://movies.example/x"},
    {"http://movies.exa\nmple/\tx", "http://movies.example/x"},
    {"bücher.example", "http://bücher.example"},
    {"http://movies.example/%zz%", "http://movies.example/%zz%"},
    {"javascript:", std::nullopt},
    {"JavaScript:alert(1)", std::nullopt},
    {" javascript:void(0)", std::nullopt},
};

TEST(AddressRule, TypedTextAndTheAddressThatLoads) {
  for (const Case& c : kCases) {
    SCOPED_TRACE("typed: " + c.typed);
    EXPECT_EQ(AddressToLoad(c.typed), c.loads);
  }
}

TEST(AddressRule, AVeryLongTextIsHandledWhole) {
  const std::string path(100000, 'a');
  const auto loads = AddressToLoad("movies.example/" + path);
  ASSERT_TRUE(loads.has_value());
  EXPECT_EQ(loads->size(), std::string("http://movies.example/").size() + path.size());
}

}  // namespace
}  // namespace lumarest::browse
