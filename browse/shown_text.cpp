// ShownText; see shown_text.h.
#include "lumarest/browse/shown_text.h"

#include <algorithm>

namespace lumarest::browse {
namespace {

constexpr std::string_view kEllipsis = "\u2026";

bool IsContinuation(std::string_view text, std::size_t i) {
  return i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80;
}

}  // namespace

std::string ShownText(std::string_view text, std::size_t limit) {
  if (text.size() <= limit) return std::string(text);
  const std::size_t kept = limit > kEllipsis.size() ? limit - kEllipsis.size() : 0;
  std::size_t head = kept - kept / 2;
  while (head > 0 && IsContinuation(text, head)) --head;
  std::size_t tail = text.size() - kept / 2;
  while (IsContinuation(text, tail)) ++tail;
  std::string shown(text.substr(0, head));
  shown += kEllipsis;
  shown += text.substr(tail);
  return shown;
}

std::string WithoutPassword(std::string_view address) {
  const std::size_t slashes = address.find("://");
  if (slashes == std::string_view::npos) return std::string(address);
  const std::size_t start = slashes + 3;
  const std::size_t end = std::min(address.find_first_of("/?#", start), address.size());
  const std::string_view authority = address.substr(start, end - start);
  const std::size_t at = authority.rfind('@');
  if (at == std::string_view::npos) return std::string(address);
  const std::string_view userInfo = authority.substr(0, at);
  const std::size_t colon = userInfo.find(':');
  if (colon == std::string_view::npos) return std::string(address);
  std::string shown(address.substr(0, start));
  if (colon > 0) {
    shown += userInfo.substr(0, colon);
    shown += '@';
  }
  shown += address.substr(start + at + 1);
  return shown;
}

}  // namespace lumarest::browse
