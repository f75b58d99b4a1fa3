#include "engine/prefs_store.h"

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <limits>
#include <optional>
#include <system_error>
#include <utility>

#include "engine/log.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using ValueMap = std::map<std::string, PrefValue, std::less<>>;

constexpr std::string_view kFileName = "prefs.sqlite3";
// Only another program holding the file (a second copy of the game) makes SQLite wait.
constexpr int kBusyTimeoutMs = 200;

enum class OpenStatus { Ready, Damaged, Unavailable };

struct OpenResult {
    OpenStatus status = OpenStatus::Unavailable;
    std::string problem;  // why it is not Ready, for the report
    SqliteDb db;
    ValueMap values;
};

// Errors that mean the file's contents are bad, as opposed to the file being out of reach
// (locked, unreadable, disk full): only those justify moving the file aside.
bool is_damage(int rc) {
    rc &= 0xff;
    return rc == SQLITE_CORRUPT || rc == SQLITE_NOTADB;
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

OpenResult open_file(const fs::path& file) {
    OpenResult r;
    const auto fail = [&r](int rc, std::string_view what) {
        r.status = is_damage(rc) ? OpenStatus::Damaged : OpenStatus::Unavailable;
        r.problem = std::string(what) + ": " + sqlite3_errmsg(r.db.get());
        return std::move(r);
    };
    sqlite3* raw = nullptr;
    const int rc =
        sqlite3_open_v2(file.c_str(), &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    r.db.reset(raw);
    if (rc != SQLITE_OK) return fail(rc, "cannot open it");
    sqlite3_busy_timeout(raw, kBusyTimeoutMs);

    // Check before changing anything, so a damaged file is moved aside exactly as it was.
    const StepResult check = run_fixed(raw, "PRAGMA integrity_check(1)");
    if (check.rc) return fail(check.rc, "cannot read it");
    if (check.first != "ok") {
        r.status = OpenStatus::Damaged;
        r.problem = "integrity check: " + check.first;
        return r;
    }
    const StepResult table = run_fixed(
        raw, "SELECT count(*) FROM sqlite_schema WHERE type = 'table' AND name = 'prefs'");
    if (table.rc) return fail(table.rc, "cannot read it");
    if (table.first != "0") {
        const SqliteStatement select = prepare(raw, "SELECT key, type, value FROM prefs");
        if (!select) {
            // A table of that name, but not in the shape this code writes.
            OpenResult failed = fail(sqlite3_errcode(raw), "table unreadable");
            failed.status = OpenStatus::Damaged;
            return failed;
        }
        int step;
        while ((step = sqlite3_step(select.get())) == SQLITE_ROW) {
            if (sqlite3_column_type(select.get(), 0) != SQLITE_TEXT) continue;
            if (auto value = decode_value(select.get())) {
                r.values.insert_or_assign(column_string(select.get(), 0), std::move(*value));
            }
        }
        if (step != SQLITE_DONE) {
            r.values.clear();
            return fail(step, "table unreadable");
        }
    }

    // From here on a failure still leaves what was read, for a session from memory.
    // WAL: a commit only appends to the -wal file, so a kill in the middle of one leaves the
    // stored data as it was. synchronous=NORMAL skips the fsync at each commit: what is
    // committed survives the process crashing or being killed (the common case on phones),
    // though not the device losing power before the next checkpoint.
    const StepResult mode = run_fixed(raw, "PRAGMA journal_mode = WAL");
    if (mode.rc) return fail(mode.rc, "cannot set it up");
    if (const auto s = run_fixed(raw, "PRAGMA synchronous = NORMAL"); s.rc) {
        return fail(s.rc, "cannot set it up");
    }
    if (const auto c = run_fixed(raw,
                                 "CREATE TABLE IF NOT EXISTS prefs ("
                                 "key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value)");
        c.rc) {
        return fail(c.rc, "cannot create its table");
    }
    if (mode.first != "wal" || sqlite3_db_readonly(raw, "main") == 1) {
        r.status = OpenStatus::Unavailable;
        r.problem = "it is read-only";
        return r;
    }
    r.status = OpenStatus::Ready;
    return r;
}

// Renames the file and its -wal/-shm siblings to <file>.damaged-<unix seconds>[-wal|-shm].
std::optional<fs::path> move_aside(const fs::path& file, std::error_code& ec) {
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(
                             std::chrono::system_clock::now().time_since_epoch())
                             .count();
    const fs::path aside = file.string() + ".damaged-" + std::to_string(seconds);
    fs::rename(file, aside, ec);
    if (ec) return std::nullopt;
    for (const char* suffix : {"-wal", "-shm"}) {
        const fs::path sibling = file.string() + suffix;
        std::error_code sibling_ec;
        if (!fs::exists(sibling, sibling_ec)) continue;
        fs::rename(sibling, aside.string() + suffix, sibling_ec);
        // A stale WAL left beside the fresh file would be read into it: never keep it there.
        if (sibling_ec) fs::remove(sibling, sibling_ec);
    }
    return aside;
}

// SQLite's messages may run over several lines; a report is one.
std::string one_line(std::string text) {
    std::replace(text.begin(), text.end(), '\n', ' ');
    return text;
}

template <class T>
const T* find_as(const ValueMap& values, std::string_view key) {
    const auto it = values.find(key);
    return it == values.end() ? nullptr : std::get_if<T>(&it->second);
}

}  // namespace

PreferencesStore::PreferencesStore(const std::filesystem::path& directory)
    : file_(directory / kFileName) {
    const std::string memory_only = "; changes are kept in memory only";
    std::error_code ec;
    fs::create_directories(directory, ec);
    if (ec) {
        report("cannot create the preferences folder " + directory.string() + " (" + ec.message() +
               ")" + memory_only);
        return;
    }

    OpenResult opened = open_file(file_);
    opened.problem = one_line(std::move(opened.problem));
    if (opened.status == OpenStatus::Damaged) {
        // Closing would otherwise fold the WAL into the damaged file and delete it; keep both
        // as they were for whoever looks at them.
        sqlite3_db_config(opened.db.get(), SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
        opened.db.reset();
        const auto aside = move_aside(file_, ec);
        if (!aside) {
            report("preferences file " + file_.string() + " is damaged (" + opened.problem +
                   ") and cannot be moved aside (" + ec.message() + ")" + memory_only);
            return;
        }
        report("preferences file " + file_.string() + " was damaged (" + opened.problem +
               "); moved it to " + aside->string() + " and started a fresh one");
        opened = open_file(file_);
        opened.problem = one_line(std::move(opened.problem));
    }
    values_ = std::move(opened.values);
    if (opened.status != OpenStatus::Ready) {
        report("cannot use the preferences file " + file_.string() + " (" + opened.problem + ")" +
               memory_only);
        return;
    }
    writer_ = std::make_unique<PrefsWriter>(std::move(opened.db), file_);
}

PreferencesStore::~PreferencesStore() = default;

std::int32_t PreferencesStore::get_int(std::string_view key, std::int32_t fallback) const {
    const auto* v = find_as<std::int32_t>(values_, key);
    return v ? *v : fallback;
}

float PreferencesStore::get_float(std::string_view key, float fallback) const {
    const auto* v = find_as<float>(values_, key);
    return v ? *v : fallback;
}

std::string PreferencesStore::get_string(std::string_view key, std::string_view fallback) const {
    const auto* v = find_as<std::string>(values_, key);
    return v ? *v : std::string(fallback);
}

bool PreferencesStore::has(std::string_view key) const {
    return values_.find(key) != values_.end();
}

std::map<std::string, PreferencesStore::Value, std::less<>> PreferencesStore::snapshot() const {
    return values_;
}

void PreferencesStore::set_int(std::string_view key, std::int32_t value) {
    set(key, value);
}
void PreferencesStore::set_float(std::string_view key, float value) {
    set(key, value);
}
void PreferencesStore::set_string(std::string_view key, std::string_view value) {
    set(key, std::string(value));
}

void PreferencesStore::set(std::string_view key, Value value) {
    if (writer_) writer_->put(key, value);
    if (const auto it = values_.find(key); it != values_.end()) {
        it->second = std::move(value);
    } else {
        values_.emplace(std::string(key), std::move(value));
    }
}

void PreferencesStore::remove(std::string_view key) {
    const auto it = values_.find(key);
    if (it == values_.end()) return;  // memory mirrors the file, so it is not stored either
    values_.erase(it);
    if (writer_) writer_->put(key, std::nullopt);
}

bool PreferencesStore::save() {
    return writer_ && writer_->flush();
}

const std::filesystem::path& PreferencesStore::file() const {
    return file_;
}

}  // namespace engine
