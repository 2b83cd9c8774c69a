// Counts the warnings and criticals that GTK, GLib and WebKit log during the
// GUI tests, so that a test can require that a run of its own raised none.
// Messages logged on any thread count.
#pragma once

#include <string>

namespace lumarest::testing {

int LoggedWarnings();

// Everything logged through GLib so far, one message a line: a copy, as
// other threads may be logging meanwhile.
std::string LoggedText();

}  // namespace lumarest::testing
