// Counts the warnings and criticals that GTK, GLib and WebKit log during the
// GUI tests, so that a test can require that a run of its own raised none.
#pragma once

#include <string>

namespace lumarest::testing {

int LoggedWarnings();

// Everything logged through GLib so far, one message a line.
const std::string& LoggedText();

}  // namespace lumarest::testing
