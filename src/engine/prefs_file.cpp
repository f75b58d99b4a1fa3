// Index of this file:
//   1. SQLite's errors, messages and statements
//   2. Reading every row
//   3. Opening: the write-ahead log, newer formats, read-only URIs
//   4. Handles and statements
//   5. What a path is
//   6. Opening the store's file (the read-only fallback)
//   7. Opening for writing
//   8. Setting a file aside

#include "engine/prefs_file.h"

#include <sqlite3.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <limits>
#include <utility>

#include "engine/prefs_snapshot.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Only another program holding the file (a second copy of the game) makes SQLite wait.
constexpr int kBusyTimeoutMs = 200;

// Errors that mean the file is out of reach (locked, unreadable, disk full), as opposed to
// its contents being bad (corrupt, not a database, a format this SQLite does not read): only
// the latter justify setting the file aside (it is kept, under another name). SQLite reports
// some damaged schemas as out of memory, and reading a small file at start is where a real
// shortage (the system kills the app long before malloc fails) does not happen: that counts
// as damage too.
bool is_damage(int rc) {
    switch (rc & 0xff) {
        case SQLITE_OK:
        case SQLITE_PERM:
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
        case SQLITE_READONLY:
        case SQLITE_INTERRUPT:
        case SQLITE_IOERR:
        case SQLITE_FULL:
        case SQLITE_CANTOPEN:
        case SQLITE_PROTOCOL:
        case SQLITE_AUTH:
            return false;
        default:
            return true;
    }
}

// SQLite's messages may run over several lines; a report is one.
std::string one_line(std::string text) {
    std::replace(text.begin(), text.end(), '\n', ' ');
    std::replace(text.begin(), text.end(), '\r', ' ');
    return text;
}

struct StepResult {
    int rc = SQLITE_OK;
    std::string first;  // first column of the first row
};

// Runs a statement that takes no input to the end.
StepResult run_fixed(sqlite3* db, std::string_view sql) {
    const SqliteStatement stmt = prepare(db, sql);
    if (!stmt) return {sqlite3_errcode(db), {}};
    StepResult result;
    bool first_row = true;
    int rc;
    while ((rc = sqlite3_step(stmt.get())) == SQLITE_ROW) {
        if (first_row) {
            const auto* text = sqlite3_column_text(stmt.get(), 0);
            if (text) result.first = reinterpret_cast<const char*>(text);
            first_row = false;
        }
    }
    result.rc = rc == SQLITE_DONE ? SQLITE_OK : rc;
    return result;
}

std::string column_string(sqlite3_stmt* stmt, int column) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    return text ? std::string(text, std::size_t(sqlite3_column_bytes(stmt, column)))
                : std::string();
}

// A row another program wrote in some other shape is skipped rather than guessed at.
std::optional<PrefValue> decode_value(sqlite3_stmt* stmt) {
    if (sqlite3_column_type(stmt, 1) != SQLITE_INTEGER) return std::nullopt;
    const int stored = sqlite3_column_type(stmt, 2);
    switch (PrefType(sqlite3_column_int(stmt, 1))) {
        case PrefType::Int: {
            if (stored != SQLITE_INTEGER) break;
            const auto v = sqlite3_column_int64(stmt, 2);
            if (v < std::numeric_limits<std::int32_t>::min() ||
                v > std::numeric_limits<std::int32_t>::max()) {
                break;
            }
            return std::int32_t(v);
        }
        case PrefType::Float:
            if (stored == SQLITE_NULL) return std::numeric_limits<float>::quiet_NaN();
            if (stored != SQLITE_FLOAT) break;
            return float(sqlite3_column_double(stmt, 2));
        case PrefType::String:
            if (stored != SQLITE_TEXT) break;
            return column_string(stmt, 2);
    }
    return std::nullopt;
}

struct ReadResult {
    enum { Ok, Damaged, Failed } outcome = Failed;
    std::string problem;  // what failed and why
    std::string why;      // only why
    PrefValues values;
};

// Checks the file and reads every row, changing nothing.
ReadResult read_values(sqlite3* db) {
    ReadResult r;
    const auto fail = [&](int rc, std::string_view what) {
        r.outcome = is_damage(rc) ? ReadResult::Damaged : ReadResult::Failed;
        r.why = sqlite3_errmsg(db);
        r.problem = std::string(what) + ": " + r.why;
        r.values.clear();
        return std::move(r);
    };
    const StepResult check = run_fixed(db, "PRAGMA integrity_check(1)");
    if (check.rc) return fail(check.rc, "cannot read it");
    if (check.first != "ok") {
        r.outcome = ReadResult::Damaged;
        r.problem = "integrity check: " + check.first;
        return r;
    }
    const StepResult table =
        run_fixed(db, "SELECT count(*) FROM sqlite_schema WHERE name = 'prefs' COLLATE NOCASE");
    if (table.rc) return fail(table.rc, "cannot read it");
    if (table.first != "0") {
        const SqliteStatement select = prepare(db, "SELECT key, type, value FROM prefs");
        if (!select) {
            // A table of that name, but not in the shape this code writes.
            ReadResult failed = fail(sqlite3_errcode(db), "table unreadable");
            failed.outcome = ReadResult::Damaged;
            return failed;
        }
        int step;
        while ((step = sqlite3_step(select.get())) == SQLITE_ROW) {
            if (sqlite3_column_type(select.get(), 0) != SQLITE_TEXT) continue;
            if (auto value = decode_value(select.get())) {
                r.values.insert_or_assign(column_string(select.get(), 0), std::move(*value));
            }
        }
        if (step != SQLITE_DONE) return fail(step, "table unreadable");
    }
    r.outcome = ReadResult::Ok;
    return r;
}

int open_db(const std::string& name, int flags, SqliteDb& db) {
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(name.c_str(), &raw, flags, nullptr);
    db.reset(raw);
    if (raw) sqlite3_busy_timeout(raw, kBusyTimeoutMs);
    return rc;
}

// WAL: a commit only appends to the -wal file, so a kill in the middle of one leaves the
// stored data as it was. synchronous=NORMAL skips the fsync at each commit: what is committed
// survives the process crashing or being killed (the common case on phones), though not the
// device losing power before the next checkpoint.
bool set_up_for_writing(sqlite3* db, std::string& problem) {
    const auto fail = [&](std::string_view what) {
        problem = std::string(what) + ": " + sqlite3_errmsg(db);
        return false;
    };
#ifdef __EMSCRIPTEN__
    // Emscripten's file system has no shared memory for the WAL's index: a rollback journal
    // there (one connection writes; the page's store is synced to IndexedDB after commits).
    constexpr const char* kJournal = "delete";
#else
    constexpr const char* kJournal = "wal";
#endif
    const StepResult mode = run_fixed(db, std::string("PRAGMA journal_mode = ") + kJournal);
    if (mode.rc) return fail("cannot set it up");
    if (run_fixed(db, "PRAGMA synchronous = NORMAL").rc) return fail("cannot set it up");
    if (run_fixed(db,
                  "CREATE TABLE IF NOT EXISTS prefs ("
                  "key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value)")
            .rc) {
        return fail("cannot create its table");
    }
    if (mode.first != kJournal || sqlite3_db_readonly(db, "main") == 1) {
        problem = "it is read-only";
        return false;
    }
    return true;
}

// The header's "write version" (byte 18): 1 (rollback journal) and 2 (WAL) are all this SQLite
// writes; a file marked with a later one it reads, but only ever as read-only.
bool written_in_a_newer_format(const fs::path& file) {
    char header[20] = {};
    std::ifstream in(file, std::ios::binary);
    return in.read(header, sizeof header) && static_cast<unsigned char>(header[18]) > 2;
}

// A file: URI for reading without writing.
std::string read_only_uri(const fs::path& file) {
    std::string uri = "file:";
    for (const unsigned char c : file.string()) {
        if (std::isalnum(c) || c == '/' || c == '.' || c == '-' || c == '_') {
            uri += char(c);
        } else {
            char hex[4];
            std::snprintf(hex, sizeof hex, "%%%02X", c);
            uri += hex;
        }
    }
    return uri + "?mode=ro";
}

}  // namespace

void SqliteCloser::operator()(sqlite3* db) const {
    sqlite3_close_v2(db);
}
void SqliteFinalizer::operator()(sqlite3_stmt* stmt) const {
    sqlite3_finalize(stmt);
}

SqliteStatement prepare(sqlite3* db, std::string_view sql) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, sql.data(), int(sql.size()), &stmt, nullptr) != SQLITE_OK) {
        sqlite3_finalize(stmt);
        return nullptr;
    }
    return SqliteStatement(stmt);
}

void close_without_checkpoint(SqliteDb& db) {
    if (db) sqlite3_db_config(db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    db.reset();
}

PathKind path_kind(const fs::path& path) {
    std::error_code ec;
    const auto link = fs::symlink_status(path, ec);
    if (link.type() == fs::file_type::not_found) return PathKind::Absent;
    if (ec) return PathKind::Other;
    const auto target = fs::status(path, ec);
    return !ec && target.type() == fs::file_type::regular ? PathKind::Regular : PathKind::Other;
}

std::string describe_kind(const fs::path& path) {
    std::error_code ec;
    const auto link = fs::symlink_status(path, ec);
    if (link.type() == fs::file_type::symlink) {
        const auto target = fs::status(path, ec);
        if (target.type() == fs::file_type::not_found) return "a link to nothing";
        if (target.type() == fs::file_type::directory) return "a link to a folder";
        return "a link to something that is not a file";
    }
    switch (link.type()) {
        case fs::file_type::directory:
            return "a folder";
        case fs::file_type::fifo:
            return "a FIFO";
        case fs::file_type::socket:
            return "a socket";
        case fs::file_type::block:
        case fs::file_type::character:
            return "a device";
        default:
            return "not a regular file";
    }
}

OpenedFile open_store_file(const fs::path& file) {
    OpenedFile r;
    if (path_kind(file) == PathKind::Other) {
        r.status = OpenStatus::Damaged;
        r.problem = "it is " + describe_kind(file);
        return r;
    }

    SqliteDb db;
    std::string write_problem;
    const int rc = open_db(file.string(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, db);
    if (rc == SQLITE_OK) {
        // Check before changing anything, so a damaged file is set aside exactly as it was.
        ReadResult read = read_values(db.get());
        if (read.outcome == ReadResult::Ok) {
            r.values = std::move(read.values);
            if (written_in_a_newer_format(file)) {
                r.status = OpenStatus::Damaged;
                r.problem = "written in a format this SQLite cannot write";
                r.carry_over = true;
                close_without_checkpoint(db);
                return r;
            }
            if (set_up_for_writing(db.get(), write_problem)) {
                // Something named prefs that takes no rows (a view, a table of another
                // shape) would fail every commit of the session.
                if (!prepare(db.get(), kUpsertRowSql) || !prepare(db.get(), kEraseRowSql)) {
                    r.status = OpenStatus::Damaged;
                    r.problem =
                        one_line(std::string("table unusable: ") + sqlite3_errmsg(db.get()));
                    r.values.clear();
                    close_without_checkpoint(db);
                    return r;
                }
                r.status = OpenStatus::Ready;
                r.db = std::move(db);
                return r;
            }
            close_without_checkpoint(db);
            r.status = OpenStatus::ReadOnly;
            r.problem = one_line(write_problem);
            return r;
        }
        close_without_checkpoint(db);
        if (read.outcome == ReadResult::Damaged) {
            r.status = OpenStatus::Damaged;
            r.problem = one_line(read.problem);
            return r;
        }
        write_problem = "cannot open it for writing: " + read.why;
    } else {
        write_problem = std::string("cannot open it: ") + sqlite3_errstr(rc);
        close_without_checkpoint(db);
        if (is_damage(rc)) {
            r.status = OpenStatus::Damaged;
            r.problem = one_line(write_problem);
            return r;
        }
    }

    // Out of reach for writing: read what it holds without writing anything. Through SQLite's
    // locks when it can; else (the file held exclusively, a -shm that cannot be set up) from a
    // private copy with the WAL applied, so no commit is missed.
    if (path_kind(file) == PathKind::Regular) {
        for (const bool snapshot : {false, true}) {
            SqliteDb reader;
            if (snapshot) {
                std::string problem;
                reader = open_private_snapshot(file, problem);
                if (!reader) break;
            } else if (open_db(read_only_uri(file), SQLITE_OPEN_READONLY | SQLITE_OPEN_URI,
                               reader) != SQLITE_OK) {
                continue;
            }
            ReadResult read = read_values(reader.get());
            reader.reset();
            if (read.outcome == ReadResult::Failed) continue;
            // The copy is read without any lock, so it may catch another program halfway
            // through a checkpoint: its verdict of damage is no reason to set the file aside.
            if (snapshot && read.outcome == ReadResult::Damaged) break;
            r.status = read.outcome == ReadResult::Ok ? OpenStatus::ReadOnly : OpenStatus::Damaged;
            r.problem = one_line(read.outcome == ReadResult::Ok ? write_problem : read.problem);
            r.values = std::move(read.values);
            return r;
        }
    }
    r.status = OpenStatus::Unavailable;
    r.problem = one_line(write_problem);
    return r;
}

SqliteDb open_for_writing(const fs::path& file, std::string& problem) {
    if (path_kind(file) == PathKind::Other) {
        problem = "it is " + describe_kind(file);
        return nullptr;
    }
    std::error_code ec;
    fs::create_directories(file.parent_path(), ec);
    if (ec) {
        problem = "cannot create its folder: " + ec.message();
        return nullptr;
    }
    SqliteDb db;
    if (const int rc = open_db(file.string(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, db);
        rc != SQLITE_OK) {
        problem = std::string("cannot open it: ") + sqlite3_errstr(rc);
        close_without_checkpoint(db);
        return nullptr;
    }
    if (!set_up_for_writing(db.get(), problem)) {
        problem = one_line(std::move(problem));
        close_without_checkpoint(db);
        return nullptr;
    }
    return db;
}

std::optional<fs::path> move_aside(const fs::path& path, bool with_siblings, std::error_code& ec) {
    static constexpr const char* kSiblings[] = {"-wal", "-shm"};
    const auto taken = [](const std::string& name) {
        std::error_code e;
        if (fs::symlink_status(name, e).type() != fs::file_type::not_found) return true;
        for (const char* suffix : kSiblings) {
            if (fs::symlink_status(name + suffix, e).type() != fs::file_type::not_found) {
                return true;
            }
        }
        return false;
    };
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(
                             std::chrono::system_clock::now().time_since_epoch())
                             .count();
    const std::string base = path.string() + ".damaged-" + std::to_string(seconds);
    std::string aside = base;
    for (int n = 2; taken(aside); ++n) aside = base + "-" + std::to_string(n);
    fs::rename(path, aside, ec);
    if (ec) return std::nullopt;
    if (with_siblings) {
        for (const char* suffix : kSiblings) {
            const fs::path sibling = path.string() + suffix;
            std::error_code sibling_ec;
            if (fs::symlink_status(sibling, sibling_ec).type() == fs::file_type::not_found) {
                continue;
            }
            fs::rename(sibling, aside + suffix, sibling_ec);
            // A stale WAL left beside the fresh file would be read into it: never keep it there.
            if (sibling_ec) fs::remove(sibling, sibling_ec);
        }
    }
    return fs::path(aside);
}

}  // namespace engine
