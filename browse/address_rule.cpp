// The address fix-up rule; see address_rule.h.
#include "lumarest/browse/address_rule.h"

#include <algorithm>
#include <cctype>
#include <iterator>

namespace lumarest::browse {
namespace {

bool IsControlOrSpace(char c) { return static_cast<unsigned char>(c) <= 0x20; }
bool IsTabOrNewline(char c) { return c == '\t' || c == '\n' || c == '\r'; }
bool IsAsciiAlpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool IsAsciiDigit(char c) { return c >= '0' && c <= '9'; }

std::string Cleaned(std::string_view typed) {
  const auto first = std::find_if_not(typed.begin(), typed.end(), IsControlOrSpace);
  const auto last = std::find_if_not(typed.rbegin(), typed.rend(), IsControlOrSpace).base();
  std::string out;
  if (first >= last) return out;
  out.reserve(static_cast<std::size_t>(last - first));
  std::copy_if(first, last, std::back_inserter(out), [](char c) { return !IsTabOrNewline(c); });
  return out;
}

// The scheme of an address ("http" of "http://x"), or empty when the text
// does not start with one.
std::string_view SchemeOf(std::string_view address) {
  if (address.empty() || !IsAsciiAlpha(address.front())) return {};
  const auto colon = address.find(':');
  if (colon == std::string_view::npos) return {};
  const std::string_view scheme = address.substr(0, colon);
  const bool valid = std::all_of(scheme.begin(), scheme.end(), [](char c) {
    return IsAsciiAlpha(c) || IsAsciiDigit(c) || c == '+' || c == '-' || c == '.';
  });
  return valid ? scheme : std::string_view{};
}

// "localhost:8469/x" and "127.0.0.1:80" read as host and port, not as a
// scheme "localhost" followed by a path: what follows the colon is a port.
bool LooksLikeHostAndPort(std::string_view address, std::size_t colon) {
  std::size_t i = colon + 1;
  const std::size_t digitsStart = i;
  while (i < address.size() && IsAsciiDigit(address[i])) ++i;
  const bool hasDigits = i > digitsStart;
  const bool endsThere = i == address.size() || address[i] == '/' || address[i] == '?' ||
                         address[i] == '#';
  return hasDigits && endsThere;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) ==
                  std::tolower(static_cast<unsigned char>(y));
         });
}

}  // namespace

std::optional<std::string> AddressToLoad(std::string_view typed) {
  std::string address = Cleaned(typed);
  if (address.empty()) return std::nullopt;

  const std::string_view scheme = SchemeOf(address);
  const bool hasScheme = !scheme.empty() && !LooksLikeHostAndPort(address, scheme.size());
  if (hasScheme) {
    if (EqualsIgnoringCase(scheme, "javascript")) return std::nullopt;
    return address;
  }
  if (address.starts_with("//")) return "http:" + address;
  return "http://" + address;
}

}  // namespace lumarest::browse
