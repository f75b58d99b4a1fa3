#include "services/analytics_log.h"

#include <cstdio>
#include <fstream>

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

AnalyticsLog::AnalyticsLog(Detached) : detached_(true) {}

AnalyticsLog::~AnalyticsLog() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    work_.notify_all();
    if (writer_.joinable()) writer_.join();
}

void AnalyticsLog::SetOutputFile(std::filesystem::path file) {
    std::lock_guard lock(mutex_);
    if (detached_) return;
    file_ = std::move(file);
}

std::filesystem::path AnalyticsLog::OutputFile() const {
    std::lock_guard lock(mutex_);
    return file_;
}

void AnalyticsLog::Queue(std::string_view service, nlohmann::json fields, std::uint64_t seq) {
    if (file_.empty()) return;
    fields["seq"] = seq;
    fields["service"] = service;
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
    const std::uint64_t target = queued_;
    written_.wait(lock, [&] { return written_count_ >= target; });
    return !std::exchange(failed_, false);
}

void AnalyticsLog::Reset() {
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
        if (pending_.empty()) return;  // stopping, nothing left
        std::deque<PendingLine> batch;
        batch.swap(pending_);
        const std::size_t n = batch.size();
        lock.unlock();
        const std::filesystem::path failed = WriteBatch(batch);
        lock.lock();
        written_count_ += n;
        if (!failed.empty()) {
            failed_ = true;
            if (!std::exchange(reported_failure_, true))
                std::fprintf(stderr, "analytics: cannot write %s\n", failed.c_str());
        }
        written_.notify_all();
    }
}

// Appends the batch, one line per event; consecutive lines for the same file share one open.
// Answers the first file that could not be written, or an empty path.
std::filesystem::path AnalyticsLog::WriteBatch(const std::deque<PendingLine>& batch) {
    std::filesystem::path failed;
    std::ofstream out;
    const std::filesystem::path* open_file = nullptr;
    for (const PendingLine& p : batch) {
        if (!open_file || *open_file != p.file) {
            out.close();
            out.clear();
            out.open(p.file, std::ios::app | std::ios::binary);
            open_file = &p.file;
        }
        if (out) {
            out << p.line << '\n';
            out.flush();
        }
        if (!out && failed.empty()) failed = p.file;
    }
    return failed;
}

}  // namespace services
