// prefs_writer.h - the preferences store's writer thread.
//
// Takes the open SQLite connection of a checked store file and owns it from then on. Writes
// handed to put() are queued; the thread commits everything queued in one transaction, so a
// burst of changes costs one commit. WAL checkpoints run here too, when the thread has been
// idle for a moment or the WAL has grown large, so the caller's thread never waits on the disk
// except in flush().
// If a commit fails (disk full, file locked by another program) the writer reports one line
// and drops every later write: the store keeps working from memory for the rest of the run.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <variant>

struct sqlite3;
struct sqlite3_stmt;

namespace engine {

using PrefValue = std::variant<std::int32_t, float, std::string>;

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

//------------------------------------------------------------------------------------------
// Writer thread
//------------------------------------------------------------------------------------------
class PrefsWriter {
  public:
    PrefsWriter(SqliteDb db, std::filesystem::path file);  // starts the thread
    ~PrefsWriter();                                        // commits what is queued, then closes
    PrefsWriter(const PrefsWriter&) = delete;
    PrefsWriter& operator=(const PrefsWriter&) = delete;

    void put(std::string_view key, std::optional<PrefValue> value);  // queue a set (or a remove)
    bool flush();  // wait for everything put so far; false if some of it failed

  private:
    using Batch = std::map<std::string, std::optional<PrefValue>, std::less<>>;

    void run();                       // the thread's loop
    bool commit(const Batch& batch);  // one transaction; rolls back on failure
    void checkpoint(int mode);        // copy the WAL back into the file (SQLITE_CHECKPOINT_*)
    static int on_wal_commit(void* self, sqlite3* db, const char* name, int frames);

    // Owned by the writer thread once it runs.
    SqliteDb db_;
    SqliteStatement begin_, commit_, rollback_;
    SqliteStatement upsert_, erase_;
    int wal_frames_ = 0;  // frames in the WAL, from the commit hook

    const std::filesystem::path file_;

    // Shared with the caller's thread.
    std::mutex mutex_;
    std::condition_variable work_;       // pending_ became non-empty, or stopping_
    std::condition_variable committed_;  // committed_seq_ or failed_ changed
    Batch pending_;
    std::uint64_t queued_seq_ = 0;     // count of put() calls so far
    std::uint64_t committed_seq_ = 0;  // put() calls whose writes are committed
    bool failed_ = false;              // a commit failed: later writes are dropped
    bool stopping_ = false;

    std::thread thread_;  // last: starts after everything above exists
};

}  // namespace engine
