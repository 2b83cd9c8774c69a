// What a browser loads for a text typed into its address box.
//
// The engine loads only complete addresses, so the browser's Navigate does
// the fix-up a desktop browser's address entry does:
//   - blanks and control characters around the text are not part of the
//     address, and tabs and line breaks inside it are dropped (as the URL
//     standard's parser does with pasted text);
//   - an empty text loads nothing;
//   - a text with a scheme ("https://...", "about:blank", "mailto:...")
//     loads as it is, except "javascript:", which the address box never
//     runs: a pasted script would run with the rights of the page shown;
//   - anything else is a host, host:port or host/path and loads over http.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace lumarest::browse {

// The address to load for a typed text, or nothing when nothing should load.
std::optional<std::string> AddressToLoad(std::string_view typed);

}  // namespace lumarest::browse
