/*
 * Takes analytics events as JSON lines and appends them to a size-limited file. Write() numbers an
 * event and queues its line under mutex_; the writer thread swaps out the whole queue and writes
 * it with the mutex released, then reports progress through written_count_. Flush() compares that
 * count with queued_, so both must cover the same lines. In builds with TT_INLINE_WORKERS the
 * queue is emptied within the Write() call instead.
 */
#include "services/analytics_log.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "services/services.h"

namespace services {

AnalyticsLog& AnalyticsLog::Instance() {
    if (Services* owner = Services::current()) return owner->analytics_log();
    static AnalyticsLog detached{Detached{}};
    return detached;
}

#ifdef TT_INLINE_WORKERS
// No threads in this build: Queue() writes the line itself (the log is in memory there).
AnalyticsLog::AnalyticsLog() {}
#else
AnalyticsLog::AnalyticsLog() : writer_([this] { WriterLoop(); }) {}
#endif

// writer_ stays without a thread here, so the destructor has nothing to join.
AnalyticsLog::AnalyticsLog(Detached) : detached_(true) {}

AnalyticsLog::~AnalyticsLog() {
    {
        std::lock_guard lock(mutex_);
        // Set under the mutex so that the writer cannot miss it between testing its condition and
        // going to sleep.
        stop_ = true;
    }
    work_.notify_all();
    if (writer_.joinable()) writer_.join();
}

void AnalyticsLog::SetOutputFile(std::filesystem::path file) {
    std::lock_guard lock(mutex_);
    // No thread would empty the queue of a detached log, so a file set here would leave Flush()
    // waiting forever.
    if (detached_) return;
    file_ = std::move(file);
}

std::filesystem::path AnalyticsLog::OutputFile() const {
    std::lock_guard lock(mutex_);
    return file_;
}

void AnalyticsLog::Queue(std::string_view service, nlohmann::json fields, std::uint64_t seq) {
    // Leaves before queued_ grows, so Flush() never waits for an event that was only numbered.
    if (file_.empty()) return;
    fields["seq"] = seq;
    fields["service"] = service;
    // Each line carries its own path, so a later SetOutputFile() does not redirect lines already
    // queued. The replace handler matters because dump() would otherwise throw on invalid UTF-8.
    pending_.push_back(
        {file_, fields.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)});
    ++queued_;
#ifdef TT_INLINE_WORKERS
    WriteInline();
#endif
    work_.notify_one();
}

bool AnalyticsLog::Flush() {
    std::unique_lock lock(mutex_);
    // The goal is fixed on entry: with 7 lines queued and 5 written it waits for 2 more, however
    // many other threads add meanwhile.
    const std::uint64_t target = queued_;
    written_.wait(lock, [&] { return written_count_ >= target; });
    return !std::exchange(failed_, false);
}

void AnalyticsLog::Reset() {
    // Has to run before the lock is taken, because Flush() locks the same non-recursive mutex.
    Flush();
    std::lock_guard lock(mutex_);
    file_.clear();
    next_seq_ = 1;
    failed_ = false;
    reported_failure_ = false;
}

#ifdef TT_INLINE_WORKERS
void AnalyticsLog::WriteInline() {
    std::deque<PendingLine> batch;
    batch.swap(pending_);
    const std::filesystem::path failed = WriteBatch(batch);
    written_count_ += batch.size();
    if (!failed.empty()) {
        failed_ = true;
        if (!std::exchange(reported_failure_, true))
            std::fprintf(stderr, "analytics: cannot write %s\n", failed.c_str());
    }
}
#endif

void AnalyticsLog::WriterLoop() {
    std::unique_lock lock(mutex_);
    for (;;) {
        work_.wait(lock, [&] { return stop_ || !pending_.empty(); });
        // A stop request with lines still pending does not end the loop; they are written first,
        // and the next pass returns.
        if (pending_.empty()) return;  // stopping, nothing left
        std::deque<PendingLine> batch;
        batch.swap(pending_);
        const std::size_t n = batch.size();
        // File work runs unlocked so that threads calling Write() do not wait for the disk.
        lock.unlock();
        const std::filesystem::path failed = WriteBatch(batch);
        lock.lock();
        // Failed lines count as well, otherwise Flush() would never reach its target after an
        // error.
        written_count_ += n;
        if (!failed.empty()) {
            failed_ = true;
            // Printed once, then silent until Reset(), while failed_ is still raised for each
            // failing batch.
            if (!std::exchange(reported_failure_, true))
                std::fprintf(stderr, "analytics: cannot write %s\n", failed.c_str());
        }
        written_.notify_all();
    }
}

void AnalyticsLog::SetFileLimit(std::uintmax_t max_bytes, int kept_old_files) {
    max_file_bytes_.store(max_bytes);
    kept_old_files_.store(kept_old_files);
}

namespace {

// An open analytics file, appended to through its descriptor. Opening never follows a link.
class AppendFile {
  public:
    ~AppendFile() { close(); }
    bool open(const std::filesystem::path& file) {
        close();
        fd_ = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644);
        struct stat st {};
        // Tests the opened descriptor, not the path, and accepts regular files only. The size
        // found here is where the running count for the limit starts.
        if (fd_ >= 0 && ::fstat(fd_, &st) == 0 && S_ISREG(st.st_mode)) {
            size_ = std::uintmax_t(st.st_size);
            return true;
        }
        close();
        return false;
    }
    void close() {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }
    bool is_open() const { return fd_ >= 0; }
    std::uintmax_t size() const { return size_; }
    bool write(std::string_view text) {
        while (!text.empty()) {
            const ssize_t n = ::write(fd_, text.data(), text.size());
            // A call interrupted by a signal is repeated. A short write is continued with the rest
            // of the text.
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return false;
            text.remove_prefix(std::size_t(n));
            size_ += std::uintmax_t(n);
        }
        return true;
    }

  private:
    int fd_ = -1;
    std::uintmax_t size_ = 0;
};

}  // namespace

// Moves <file>.N-1 to <file>.N down to <file> to <file>.1; the oldest beyond the kept ones goes.
void AnalyticsLog::Rotate(const std::filesystem::path& file) const {
    const int kept = kept_old_files_.load();
    const auto old = [&](int n) {
        return std::filesystem::path(file.string() + "." + std::to_string(n));
    };
    std::error_code ec;
    if (kept <= 0) {
        std::filesystem::remove(file, ec);
        return;
    }
    // Works from the oldest down so that no rename overwrites a file still to be moved. With 3
    // kept: .3 is removed, .2 becomes .3, .1 becomes .2, and the file becomes .1. Errors are
    // ignored, as some of these files may not exist yet.
    std::filesystem::remove(old(kept), ec);
    for (int n = kept - 1; n >= 1; --n) std::filesystem::rename(old(n), old(n + 1), ec);
    std::filesystem::rename(file, old(1), ec);
}

// Appends the batch, one line per event; consecutive lines for the same file share one open.
std::filesystem::path AnalyticsLog::WriteBatch(const std::deque<PendingLine>& batch) const {
    const std::uintmax_t limit = max_file_bytes_.load();
    std::filesystem::path failed;
    AppendFile out;
    const std::filesystem::path* open_file = nullptr;
    for (const PendingLine& p : batch) {
        if (!open_file || *open_file != p.file) {
            out.open(p.file);
            open_file = &p.file;
        }
        const std::string line = p.line + '\n';
        // With a limit of 100 and 90 bytes present, a line of 10 still fits and one of 11 rotates
        // first. An empty file is never rotated, so a line longer than the limit is still written,
        // alone.
        if (out.is_open() && out.size() > 0 && out.size() + line.size() > limit) {
            out.close();
            Rotate(p.file);
            out.open(p.file);
        }
        // A failure does not stop the batch; later lines are still tried, and the first failing
        // path is the one returned.
        if ((!out.is_open() || !out.write(line)) && failed.empty()) failed = p.file;
    }
    return failed;
}

}  // namespace services
