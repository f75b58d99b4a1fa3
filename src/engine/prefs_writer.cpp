// Index of this file:
//   1. Wake
//   2. Caller's side
//   3. Writer thread

#include "engine/prefs_writer.h"

#include <sqlite3.h>

#include <cerrno>
#include <cmath>
#include <ctime>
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
// After a failed commit: the first retry, and the longest pause between two.
constexpr auto kFirstRetry = std::chrono::milliseconds(50);
constexpr auto kLongestRetry = std::chrono::milliseconds(1000);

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

struct PrefsWriter::Op {
    Op* next = nullptr;
    std::uint64_t seq = 0;
    std::string key;
    std::optional<PrefValue> value;
};

//------------------------------------------------------------------------------------------
// Wake
//------------------------------------------------------------------------------------------
PrefsWriter::Wake::Wake() {
    sem_init(&sem_, 0, 0);
}
PrefsWriter::Wake::~Wake() {
    sem_destroy(&sem_);
}
void PrefsWriter::Wake::post() {
    sem_post(&sem_);
}
void PrefsWriter::Wake::wait_until(std::optional<Clock::time_point> deadline) {
#ifdef TT_INLINE_WORKERS
    (void)deadline;  // no thread waits in this build
#else
    if (!deadline) {
        while (sem_wait(&sem_) != 0 && errno == EINTR) {
        }
        return;
    }
    const auto left = *deadline - Clock::now();
    if (left <= Clock::duration::zero()) {
        sem_trywait(&sem_);
        return;
    }
    // The semaphore's clock is CLOCK_MONOTONIC, as steady_clock's is on Linux.
    timespec until{};
    clock_gettime(CLOCK_MONOTONIC, &until);
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
    until.tv_sec += time_t(ns / 1000000000);
    until.tv_nsec += long(ns % 1000000000);
    if (until.tv_nsec >= 1000000000) {
        until.tv_nsec -= 1000000000;
        ++until.tv_sec;
    }
    while (sem_clockwait(&sem_, CLOCK_MONOTONIC, &until) != 0 && errno == EINTR) {
    }
#endif
}

//------------------------------------------------------------------------------------------
// Caller's side
//------------------------------------------------------------------------------------------
PrefsWriter::PrefsWriter(SqliteDb db, std::filesystem::path file, bool failing)
    : file_(std::move(file)), failing_(failing) {
    if (db) {
        db_ = std::move(db);
        std::string problem;
        if (!connect(problem)) {
            disconnect();
            start_failing(problem);
        }
    }
#ifndef TT_INLINE_WORKERS
    thread_ = std::thread([this] { run(); });
#endif
}

PrefsWriter::~PrefsWriter() {
    end_frame();
#ifdef TT_INLINE_WORKERS
    inline_step(true);
    for (auto* stmt : {&begin_, &commit_, &rollback_, &upsert_, &erase_}) stmt->reset();
    db_.reset();
#else
    stopping_.store(true, std::memory_order_release);
    wake_.post();
    thread_.join();
#endif
    for (Op* list : {spares_, recycled_.load(std::memory_order_acquire)}) {
        while (list) delete std::exchange(list, list->next);
    }
}

void PrefsWriter::put(std::uint64_t seq, std::string_view key, std::optional<PrefValue> value) {
    Op* op = spare();
    op->seq = seq;
    op->key.assign(key);
    op->value = std::move(value);
    op->next = frame_newest_;
    frame_newest_ = op;
    if (!frame_oldest_) frame_oldest_ = op;
}

void PrefsWriter::end_frame() {
    hand_over_frame();
#ifdef TT_INLINE_WORKERS
    // No writer thread: the frame is committed here, at the end of the frame. The store is in
    // memory in this build (the browser's IndexedDB is synced from it), so no frame waits on a
    // disk.
    inline_step(false);
#endif
}

void PrefsWriter::hand_over_frame() {
    if (!frame_newest_) return;
    // The frame's list goes on top of the handed-over one in a single exchange, so the writer
    // sees all of a frame or none of it.
    Op* head = handed_over_.load(std::memory_order_relaxed);
    do {
        frame_oldest_->next = head;
    } while (!handed_over_.compare_exchange_weak(head, frame_newest_, std::memory_order_release,
                                                 std::memory_order_relaxed));
    frame_newest_ = frame_oldest_ = nullptr;
    // The thread takes the whole list at once, so only the first frame after that wakes it.
    if (!head) wake_.post();
}

PrefsWriter::Op* PrefsWriter::spare() {
    if (!spares_) spares_ = recycled_.exchange(nullptr, std::memory_order_acquire);
    if (!spares_) return new Op{};
    Op* op = spares_;
    spares_ = op->next;
    recycled_count_.fetch_sub(1, std::memory_order_relaxed);
    return op;
}

bool PrefsWriter::wait_durable(std::uint64_t seq, std::chrono::milliseconds timeout) {
    end_frame();
    if (durable() >= seq) return true;
#ifdef TT_INLINE_WORKERS
    (void)timeout;
    inline_step(true);  // a failing writer tries again at once
    return durable() >= seq;
#endif
    retry_now_.store(true, std::memory_order_release);
    wake_.post();
    std::unique_lock lock(durable_mutex_);
    return durable_changed_.wait_for(lock, timeout, [&] { return durable() >= seq; });
}

std::uint64_t PrefsWriter::durable() const {
    return durable_seq_.load(std::memory_order_acquire);
}

#ifdef TT_INLINE_WORKERS
void PrefsWriter::inline_step(bool now) {
    take_handed_over();
    if (pending_.empty()) return;
    const auto t = Clock::now();
    if (!now && t < next_attempt_) return;
    if (attempt()) {
        retry_pause_ = kFirstRetry;
    } else {
        next_attempt_ = t + retry_pause_;
        retry_pause_ = std::min(retry_pause_ * 2, std::chrono::milliseconds(kLongestRetry));
    }
}
#endif

//------------------------------------------------------------------------------------------
// Writer thread
//------------------------------------------------------------------------------------------
void PrefsWriter::run() {
    auto next_attempt = Clock::now();
    auto pause = kFirstRetry;
    auto last_commit = Clock::now();
    for (;;) {
        // Everything handed over before stopping_ was set is in the list once it reads true.
        const bool stopping = stopping_.load(std::memory_order_acquire);
        take_handed_over();
        const auto now = Clock::now();
        if (retry_now_.exchange(false, std::memory_order_acq_rel)) next_attempt = now;

        if (!pending_.empty() && (now >= next_attempt || stopping)) {
            if (attempt()) {
                pause = kFirstRetry;
                next_attempt = now;
                last_commit = Clock::now();
                if (wal_frames_ >= kCheckpointFrames) checkpoint(SQLITE_CHECKPOINT_PASSIVE);
            } else {
                next_attempt = Clock::now() + pause;
                pause = std::min(pause * 2, kLongestRetry);
            }
            if (stopping) break;  // that was the last attempt
            continue;
        }
        if (stopping) break;  // nothing left to write

        std::optional<Clock::time_point> deadline;
        const bool checkpoint_due = pending_.empty() && db_ && wal_frames_ > 0;
        if (!pending_.empty()) {
            deadline = next_attempt;
        } else if (checkpoint_due) {
            deadline = last_commit + kIdleBeforeCheckpoint;
        }
        wake_.wait_until(deadline);
        if (checkpoint_due && Clock::now() >= *deadline &&
            !handed_over_.load(std::memory_order_acquire)) {
            checkpoint(SQLITE_CHECKPOINT_TRUNCATE);
        }
    }
    // Closing the last connection checkpoints the WAL and deletes it.
    for (auto* stmt : {&begin_, &commit_, &rollback_, &upsert_, &erase_}) stmt->reset();
    db_.reset();
}

void PrefsWriter::take_handed_over() {
    Op* op = handed_over_.exchange(nullptr, std::memory_order_acquire);
    Op* oldest_first = nullptr;
    while (op) {
        Op* next = op->next;
        op->next = oldest_first;
        oldest_first = op;
        op = next;
    }
    while (oldest_first) {
        Op* next = oldest_first->next;
        if (auto it = pending_.find(oldest_first->key); it != pending_.end()) {
            it->second = std::move(oldest_first->value);
        } else {
            pending_.emplace(oldest_first->key, std::move(oldest_first->value));
        }
        pending_seq_ = oldest_first->seq;
        recycle(oldest_first);
        oldest_first = next;
    }
}

// Handed-over nodes go back to the caller for its next writes, so a write costs the caller no
// allocation (and no freeing on another thread). Nodes with long keys, and any beyond what a
// busy frame needs, are freed instead.
void PrefsWriter::recycle(Op* op) {
    constexpr std::size_t kLongestKeptKey = 64;
    constexpr int kMostKept = 1024;
    if (op->key.capacity() > kLongestKeptKey ||
        recycled_count_.load(std::memory_order_relaxed) >= kMostKept) {
        delete op;
        return;
    }
    op->value.reset();
    recycled_count_.fetch_add(1, std::memory_order_relaxed);
    Op* head = recycled_.load(std::memory_order_relaxed);
    do {
        op->next = head;
    } while (!recycled_.compare_exchange_weak(head, op, std::memory_order_release,
                                              std::memory_order_relaxed));
}

bool PrefsWriter::attempt() {
    std::string problem;
    if (!db_) {
        db_ = open_for_writing(file_, problem);
        if (db_ && !connect(problem)) disconnect();
    }
    if (db_ && commit(problem)) {
        // Reported before anyone waiting hears of it, so the report comes first.
        if (failing_) {
            failing_ = false;
            report("saving preferences to " + file_.string() +
                   " works again; the changes kept meanwhile are saved");
        }
        {
            std::lock_guard lock(durable_mutex_);
            durable_seq_.store(pending_seq_, std::memory_order_release);
        }
        durable_changed_.notify_all();
        pending_.clear();
        return true;
    }
    // A fresh connection next time: SQLite may hold on to an error state after a failed write.
    disconnect();
    start_failing(problem);
    return false;
}

void PrefsWriter::start_failing(const std::string& problem) {
    if (failing_) return;  // reported already
    failing_ = true;
    report("could not save preferences to " + file_.string() + " (" + problem +
           "); keeping the changes and trying again");
}

bool PrefsWriter::connect(std::string& problem) {
    sqlite3* raw = db_.get();
    begin_ = prepare(raw, "BEGIN IMMEDIATE");
    commit_ = prepare(raw, "COMMIT");
    rollback_ = prepare(raw, "ROLLBACK");
    upsert_ = prepare(raw, kUpsertRowSql);
    erase_ = prepare(raw, kEraseRowSql);
    if (!begin_ || !commit_ || !rollback_ || !upsert_ || !erase_) {
        problem = sqlite3_errmsg(raw);
        return false;
    }
    // Checkpoints are run by this thread at chosen moments, never by a commit on its own.
    // Setting a WAL hook replaces SQLite's automatic checkpoint.
    sqlite3_wal_autocheckpoint(raw, 0);
    sqlite3_wal_hook(raw, &PrefsWriter::on_wal_commit, this);
    wal_frames_ = 0;
    return true;
}

void PrefsWriter::disconnect() {
    for (auto* stmt : {&begin_, &commit_, &rollback_, &upsert_, &erase_}) stmt->reset();
    close_without_checkpoint(db_);
    wal_frames_ = 0;
}

bool PrefsWriter::commit(std::string& problem) {
    sqlite3* db = db_.get();
    bool ok = run_once(begin_.get());
    for (auto it = pending_.begin(); ok && it != pending_.end(); ++it) {
        const auto& [key, value] = *it;
        sqlite3_stmt* stmt = value ? upsert_.get() : erase_.get();
        sqlite3_bind_text64(stmt, 1, key.data(), key.size(), SQLITE_STATIC, SQLITE_UTF8);
        if (value) bind_value(stmt, *value);
        ok = run_once(stmt);
    }
    if (ok) ok = run_once(commit_.get());
    if (ok) return true;

    problem = sqlite3_errmsg(db);
    if (!sqlite3_get_autocommit(db)) run_once(rollback_.get());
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
