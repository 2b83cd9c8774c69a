// ShownText; see shown_text.h.
#include "lumarest/browse/shown_text.h"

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

}  // namespace lumarest::browse
