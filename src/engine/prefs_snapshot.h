// prefs_snapshot.h - a private, in-memory copy of the store file with its WAL applied.
//
// When the store file cannot be opened through SQLite's locks (another program holds it
// exclusively, a full disk left a short -shm), reading the main file alone would miss every
// commit still in the WAL and play from older values. This reads the file and its WAL as
// bytes, applies the WAL's committed frames (checked by their checksums, up to the last whole
// commit, as SQLite's own recovery does) to a copy in memory, and opens that copy. Nothing on
// disk is written or locked.
#pragma once

#include <filesystem>
#include <string>

#include "engine/prefs_file.h"

namespace engine {

// A read-only connection to the copy, or null with `problem` set (the file cannot be read).
SqliteDb open_private_snapshot(const std::filesystem::path& file, std::string& problem);

}  // namespace engine
