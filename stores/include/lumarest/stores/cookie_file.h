// The engine's cookie file, looked at before the engine opens it.
//
// The engine reads every row of its cookie table when its network process
// starts and trusts what it reads: a row without an expiry or a path crashes
// that process, which the engine then starts again, to crash again, for as
// long as the program runs; a file SQLite cannot read at all is never
// written again, so every cookie of the session is lost at exit. So the
// program looks first. A file that SQLite finds damaged, whose cookie table
// is not laid out as the engine keeps it, or that holds a row the engine
// cannot read is damaged: it is moved aside, kept under a name with the
// date, and the engine starts a fresh one.
//
// The check is conservative: a file the engine wrote, with the rows it
// wrote, is always sound. What the check cannot decide (the file is locked
// by another program for longer than the check waits, or cannot be opened)
// leaves the file where it is.
#pragma once

#include <chrono>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>

namespace lumarest::stores {

enum class CookieFileState {
  Absent,     // no file: the engine starts one
  Sound,      // the engine can read it (an empty file or no table included)
  Damaged,    // move it aside
  Undecided,  // could not be read for a reason that says nothing of its content
};

struct CookieFileCheck {
  CookieFileState state = CookieFileState::Absent;
  // Why, in words for the user ("it is not a database"), when Damaged or
  // Undecided.
  std::string reason;
};

// busyWait is how long the check waits for another program that holds the
// file locked.
CookieFileCheck CheckCookieFile(const std::filesystem::path& file, std::chrono::milliseconds busyWait);

// Renames file, and the journal files SQLite keeps beside it, to
// "<name>.damaged-<date>" (with "-2", "-3", ... when that name is taken), so
// that the fresh file the engine makes in its place finds no journal of the
// old one. Returns the new name of file, or an empty path with error set.
std::filesystem::path MoveAside(const std::filesystem::path& file, std::string_view date, std::error_code& error);

}  // namespace lumarest::stores
