#include "engine/prefs_writer.h"

#include <sqlite3.h>

#include <chrono>
#include <cmath>
#include <utility>

#include "engine/log.h"

namespace engine {
namespace {

// A checkpoint waits until the writer has had nothing to do for this long, so a burst of
// changes (a settings screen) is checkpointed once, after it. That one also empties the WAL
// file, so it does not keep its largest size on the device.
constexpr auto kIdleBeforeCheckpoint = std::chrono::milliseconds(500);
// Under a steady stream of writes the WAL is checkpointed once it holds this many pages
// (SQLite's own automatic threshold, about 4 MB).
constexpr int kCheckpointFrames = 1000;

bool run_once(sqlite3_stmt* stmt) {
    const int rc = sqlite3_step(stmt);
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    return rc == SQLITE_DONE || rc == SQLITE_ROW;
}

void bind_value(sqlite3_stmt* stmt, const PrefValue& value) {
    if (const auto* i = std::get_if<std::int32_t>(&value)) {
        sqlite3_bind_int(stmt, 2, int(PrefType::Int));
        sqlite3_bind_int(stmt, 3, *i);
    } else if (const auto* f = std::get_if<float>(&value)) {
        sqlite3_bind_int(stmt, 2, int(PrefType::Float));
        // SQLite turns a NaN into NULL anyway; binding NULL says so plainly. Loading reads a
        // NULL float back as NaN.
        if (std::isnan(*f)) {
            sqlite3_bind_null(stmt, 3);
        } else {
            sqlite3_bind_double(stmt, 3, double(*f));
        }
    } else {
        const auto& s = std::get<std::string>(value);
        sqlite3_bind_int(stmt, 2, int(PrefType::String));
        sqlite3_bind_text64(stmt, 3, s.data(), s.size(), SQLITE_STATIC, SQLITE_UTF8);
    }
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

PrefsWriter::PrefsWriter(SqliteDb db, std::filesystem::path file)
    : db_(std::move(db)), file_(std::move(file)) {
    sqlite3* raw = db_.get();
    begin_ = prepare(raw, "BEGIN IMMEDIATE");
    commit_ = prepare(raw, "COMMIT");
    rollback_ = prepare(raw, "ROLLBACK");
    upsert_ = prepare(raw, "INSERT OR REPLACE INTO prefs (key, type, value) VALUES (?1, ?2, ?3)");
    erase_ = prepare(raw, "DELETE FROM prefs WHERE key = ?1");
    if (!begin_ || !commit_ || !rollback_ || !upsert_ || !erase_) {
        report("could not save preferences to " + file_.string() + " (" +
               sqlite3_errmsg(db_.get()) + "); changes are kept in memory only");
        failed_ = true;
    }
    // Checkpoints are run by this thread at chosen moments, never by a commit on its own.
    // Setting a WAL hook replaces SQLite's automatic checkpoint.
    sqlite3_wal_autocheckpoint(db_.get(), 0);
    sqlite3_wal_hook(db_.get(), &PrefsWriter::on_wal_commit, this);
    thread_ = std::thread([this] { run(); });
}

PrefsWriter::~PrefsWriter() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    work_.notify_one();
    thread_.join();
}

void PrefsWriter::put(std::string_view key, std::optional<PrefValue> value) {
    bool was_empty = false;
    {
        std::lock_guard lock(mutex_);
        ++queued_seq_;
        if (failed_) return;
        was_empty = pending_.empty();
        if (auto it = pending_.find(key); it != pending_.end()) {
            it->second = std::move(value);
        } else {
            pending_.emplace(std::string(key), std::move(value));
        }
    }
    // The writer only sleeps while nothing is pending, so only the first write wakes it.
    if (was_empty) work_.notify_one();
}

bool PrefsWriter::flush() {
    std::unique_lock lock(mutex_);
    const auto target = queued_seq_;
    committed_.wait(lock, [&] { return committed_seq_ >= target || failed_; });
    return committed_seq_ >= target;
}

void PrefsWriter::run() {
    std::unique_lock lock(mutex_);
    const auto has_work = [this] { return !pending_.empty() || stopping_; };
    for (;;) {
        if (!has_work()) {
            if (wal_frames_ == 0) {
                work_.wait(lock, has_work);
            } else if (!work_.wait_for(lock, kIdleBeforeCheckpoint, has_work)) {
                lock.unlock();
                checkpoint(SQLITE_CHECKPOINT_TRUNCATE);
                lock.lock();
                continue;
            }
        }
        if (pending_.empty()) break;  // stopping, and everything is written

        const Batch batch = std::exchange(pending_, {});
        const auto seq = queued_seq_;
        lock.unlock();
        const bool ok = commit(batch);
        lock.lock();
        if (ok) {
            committed_seq_ = seq;
        } else {
            failed_ = true;
            pending_.clear();
        }
        committed_.notify_all();
        if (ok && wal_frames_ >= kCheckpointFrames) {
            lock.unlock();
            checkpoint(SQLITE_CHECKPOINT_PASSIVE);
            lock.lock();
        }
    }
    lock.unlock();
    // Closing the last connection checkpoints the WAL and deletes it.
    for (auto* stmt : {&begin_, &commit_, &rollback_, &upsert_, &erase_}) stmt->reset();
    db_.reset();
}

bool PrefsWriter::commit(const Batch& batch) {
    sqlite3* db = db_.get();
    bool ok = run_once(begin_.get());
    for (auto it = batch.begin(); ok && it != batch.end(); ++it) {
        const auto& [key, value] = *it;
        sqlite3_stmt* stmt = value ? upsert_.get() : erase_.get();
        sqlite3_bind_text64(stmt, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
        if (value) bind_value(stmt, *value);
        ok = run_once(stmt);
    }
    if (ok) ok = run_once(commit_.get());
    if (ok) return true;

    const std::string why = sqlite3_errmsg(db);
    if (!sqlite3_get_autocommit(db)) run_once(rollback_.get());
    report("could not save preferences to " + file_.string() + " (" + why +
           "); changes are kept in memory only");
    return false;
}

void PrefsWriter::checkpoint(int mode) {
    // Whatever cannot be copied now (another program reading the file) is copied next time.
    sqlite3_wal_checkpoint_v2(db_.get(), nullptr, mode, nullptr, nullptr);
    wal_frames_ = 0;
}

int PrefsWriter::on_wal_commit(void* self, sqlite3*, const char*, int frames) {
    static_cast<PrefsWriter*>(self)->wal_frames_ = frames;
    return SQLITE_OK;
}

}  // namespace engine
