// prefs_writer.h - the preferences store's writer thread.
//
// Owns the store file's writing connection. put() collects a frame's writes on the caller's
// side; end_frame() hands the whole frame over at once without ever waiting on this thread (one
// push of the frame's list onto a lock-free list, and a wake-up when that list was empty). The
// thread folds everything handed over into one batch per key and commits the batch in one
// transaction: several frames may share a commit, but a frame is never split across two, so a
// purchase that takes the cash and saves the unit in one frame is committed whole or not at all.
// A burst of changes costs one commit.
//
// The seam between the two sides is end_frame() (caller) and take_handed_over() + attempt()
// (writer): a build without threads runs the writer's side at the end of the frame instead. WAL
// checkpoints run here too, when the thread has been idle for a moment or the WAL has grown large:
// the caller never waits on the disk, except in wait_durable(), which only tests and the quit path
// call.
//
// A failed commit (disk full, the file held by another program) keeps the batch: the thread
// reconnects and tries again after 50 ms, then after twice as long each time up to 1 s, and
// catches up as soon as the disk works. It reports one line when saving starts failing and
// one when it works again. A write it holds is never dropped while the store is open; the
// destructor makes one last attempt and then gives up, so a full disk cannot hang the exit.
//
// Writes are numbered by the caller (1, 2, 3, ...); durable() is the highest number whose
// write, and every one before it, is committed to the file.
#pragma once

#include <semaphore.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "engine/prefs_file.h"

namespace engine {

class PrefsWriter {
  public:
    // `db`: the open writing connection, or null when the file cannot be written yet (the
    // thread then connects on its own once it has something to write). `failing`: saving is
    // known not to work and that has been reported already.
    PrefsWriter(SqliteDb db, std::filesystem::path file, bool failing);
    ~PrefsWriter();  // one last attempt at what it holds, then closes
    PrefsWriter(const PrefsWriter&) = delete;
    PrefsWriter& operator=(const PrefsWriter&) = delete;

    //--------------------------------------------------------------------------------------
    // Caller's side (one thread)
    //--------------------------------------------------------------------------------------
    // Write number `seq` (a set, or a remove when `value` is empty), part of the current
    // frame. Never waits.
    void put(std::uint64_t seq, std::string_view key, std::optional<PrefValue> value);
    // Hands every write since the last end_frame() to the writer as one unit. Never waits.
    void end_frame();
    // Hands the current frame over, then waits until write `seq` and every one before it is
    // committed, or `timeout` has passed; a failing writer tries again at once. True if
    // committed.
    bool wait_durable(std::uint64_t seq, std::chrono::milliseconds timeout);
    std::uint64_t durable() const;

  private:
    struct Op;  // one handed-over write, in the lock-free list
    using Batch = std::map<std::string, std::optional<PrefValue>, std::less<>>;
    using Clock = std::chrono::steady_clock;

    void hand_over_frame();  // the frame's list onto the handed-over one, in one exchange

    // A wake-up call that never blocks the caller (a POSIX semaphore).
    class Wake {
      public:
        Wake();
        ~Wake();
        void post();
        void wait_until(std::optional<Clock::time_point> deadline);  // or until posted
      private:
        sem_t sem_;
    };

    void run();  // the thread's loop
#ifdef TT_INLINE_WORKERS
    // A build without threads: the writer's side, run by the caller at the end of each frame
    // (`now`: also when a failed commit's pause has not passed yet).
    void inline_step(bool now);
    Clock::time_point next_attempt_{};
    std::chrono::milliseconds retry_pause_{50};
#endif
    Op* spare();                        // caller: a node to hand a write over in
    void recycle(Op* op);               // writer: a node back to the caller
    void take_handed_over();            // the lock-free list into pending_
    bool attempt();                     // connect if needed, commit pending_; reports changes
    bool commit(std::string& problem);  // one transaction; rolls back on failure
    bool connect(std::string& problem);
    void disconnect();
    void checkpoint(int mode);  // copy the WAL back into the file (SQLITE_CHECKPOINT_*)
    static int on_wal_commit(void* self, sqlite3* db, const char* name, int frames);
    // Saving stopped working: marks it failing and reports that once.
    void start_failing(const std::string& problem);

    const std::filesystem::path file_;

    // Writer thread only.
    SqliteDb db_;
    SqliteStatement begin_, commit_, rollback_, upsert_, erase_;
    int wal_frames_ = 0;  // frames in the WAL, from the commit hook
    Batch pending_;
    std::uint64_t pending_seq_ = 0;  // highest write folded into pending_
    bool failing_;

    // Shared with the caller's thread.
    std::atomic<Op*> handed_over_{nullptr};  // newest first
    std::atomic<Op*> recycled_{nullptr};     // nodes the writer is done with
    std::atomic<int> recycled_count_{0};
    Op* spares_ = nullptr;        // caller only: recycled nodes taken back, not used yet
    Op* frame_newest_ = nullptr;  // caller only: the current frame's writes, newest first
    Op* frame_oldest_ = nullptr;
    std::atomic<bool> retry_now_{false};
    std::atomic<bool> stopping_{false};
    std::atomic<std::uint64_t> durable_seq_{0};
    std::mutex durable_mutex_;  // only for waiting in wait_durable()
    std::condition_variable durable_changed_;
    Wake wake_;

    std::thread thread_;  // last: starts after everything above exists
};

}  // namespace engine
