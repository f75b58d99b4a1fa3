// prefs_file.h - the preferences store's file: opening, checking, setting aside.
//
// The store (prefs_store.h) opens its file once at start and reads every value from it; the
// writer thread (prefs_writer.h) opens it again whenever it has lost its connection (after a
// failed commit, or when the file could not be written at start).
// A path that is not a regular file (a folder, a FIFO, a dangling link) counts as damaged, as
// does a file whose contents SQLite rejects: it is renamed to a name of its own and a fresh
// store takes its place. A file that is merely out of reach (disk full, read-only folder, held
// by another program) is never renamed: it is read without writing, and written once it can be.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <variant>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

using PrefValue = std::variant<std::int32_t, float, std::string>;
using PrefValues = std::map<std::string, PrefValue, std::less<>>;

// Type codes kept in the file's "type" column. They are stored on disk: never renumber.
enum class PrefType : int { Int = 0, Float = 1, String = 2 };

//------------------------------------------------------------------------------------------
// SQLite handles
//------------------------------------------------------------------------------------------
struct SqliteCloser {
    void operator()(sqlite3* db) const;  // sqlite3_close_v2
};
struct SqliteFinalizer {
    void operator()(sqlite3_stmt* stmt) const;  // sqlite3_finalize
};
using SqliteDb = std::unique_ptr<sqlite3, SqliteCloser>;
using SqliteStatement = std::unique_ptr<sqlite3_stmt, SqliteFinalizer>;

SqliteStatement prepare(sqlite3* db, std::string_view sql);  // null on failure
void close_without_checkpoint(SqliteDb& db);  // leaves the file and its WAL exactly as they are

//------------------------------------------------------------------------------------------
// What is at a path
//------------------------------------------------------------------------------------------
enum class PathKind { Absent, Regular, Other };         // Other: folder, FIFO, dangling link, ...
PathKind path_kind(const std::filesystem::path& path);  // follows a link to its target
std::string describe_kind(const std::filesystem::path& path);  // "a folder", "a FIFO", ...

//------------------------------------------------------------------------------------------
// Opening
//------------------------------------------------------------------------------------------
enum class OpenStatus {
    Ready,        // read, and open for writing
    ReadOnly,     // read, but it cannot be written now
    Damaged,      // not a store: set it aside
    Unavailable,  // cannot even be read now
};

struct OpenedFile {
    OpenStatus status = OpenStatus::Unavailable;
    std::string problem;  // why it is not Ready, one line
    SqliteDb db;          // the writing connection when Ready
    PrefValues values;    // what the file holds (Ready or ReadOnly)
};

// Opens `file` at the start of a session: checks it, reads it, and sets it up for writing.
// Falls back to reading without writing when writing is out of reach.
OpenedFile open_store_file(const std::filesystem::path& file);

// The writer's reconnect: a connection set up for writing, or null with `problem` set. Does not
// read the values (memory holds them) and never renames anything.
SqliteDb open_for_writing(const std::filesystem::path& file, std::string& problem);

//------------------------------------------------------------------------------------------
// Setting aside
//------------------------------------------------------------------------------------------
// Renames `path` (and, for the store file itself, its -wal and -shm) to
// <path>.damaged-<unix seconds>, or <path>.damaged-<unix seconds>-<n> when that name is taken,
// so every occurrence keeps its own copy. Returns the new name.
std::optional<std::filesystem::path> move_aside(const std::filesystem::path& path,
                                                bool with_siblings, std::error_code& ec);

}  // namespace engine
