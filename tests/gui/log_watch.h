// Counts the warnings and criticals that GTK, GLib and WebKit log during the
// GUI tests, so that a test can require that a run of its own raised none.
#pragma once

namespace lumarest::testing {

int LoggedWarnings();

}  // namespace lumarest::testing
