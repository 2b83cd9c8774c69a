// How much of a text that a page sends the window shows.
//
// A page chooses its link addresses, its dialogs' messages, the addresses
// it moves to and the names of its downloads, and any of them can be
// megabytes long. The window's controls show a line or a few of each, but
// the toolkit lays out whatever it is given, whole, on the window's own
// thread: a 10 MB message would stop the window for seconds at every
// change. So every such text is cut to what its control can show before it
// reaches the toolkit: its start and its end around an ellipsis (the end of
// an address or a file name says as much as its start), cut between UTF-8
// characters.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace lumarest::browse {

// The most of each kind of text that is laid out, in bytes.
inline constexpr std::size_t kStatusTextBytes = 4096;      // one line of the status bar
inline constexpr std::size_t kDialogMessageBytes = 4096;   // a dialog's message: a few lines
inline constexpr std::size_t kDialogAnswerBytes = 8192;    // the text a prompt offers to edit
inline constexpr std::size_t kAddressBytes = 8192;         // what servers take in a request line
inline constexpr std::size_t kFileNameBytes = 255;         // what file systems take in a name

// text when it has at most limit bytes; else its start and end around an
// ellipsis, at most limit bytes in all (a limit too small for the
// ellipsis gives the ellipsis alone).
std::string ShownText(std::string_view text, std::size_t limit);

// An address as the window shows it: without the password that a link of
// the form scheme://user:password@host/ carries (the user name stays, as
// browsers show it; an empty one goes with the password). The password is
// the user's secret, and the status bar and the address box are in plain
// view.
std::string WithoutPassword(std::string_view address);

}  // namespace lumarest::browse
