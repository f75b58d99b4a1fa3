#include "services/app_metrica.h"

#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>

#include "services/services.h"

namespace services {

AppMetrica& AppMetrica::Instance() {
    if (Services* owner = Services::current()) return owner->app_metrica();
    static AppMetrica detached{MemoryOnly{}};
    return detached;
}

AppMetrica::AppMetrica() : writer_([this] { WriterLoop(); }) {}

AppMetrica::AppMetrica(MemoryOnly) : memory_only_(true) {}

AppMetrica::~AppMetrica() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    work_.notify_all();
    if (writer_.joinable()) writer_.join();
}

void AppMetrica::SetOutputFile(std::filesystem::path file) {
    std::lock_guard lock(mutex_);
    if (memory_only_) return;
    file_ = std::move(file);
}

std::filesystem::path AppMetrica::OutputFile() const {
    std::lock_guard lock(mutex_);
    return file_;
}

void AppMetrica::SetKeptEvents(std::size_t count) {
    std::lock_guard lock(mutex_);
    kept_ = count;
    while (events_.size() > kept_) events_.pop_front();
}

void AppMetrica::ReportEvent(std::string_view name, std::string_view json) {
    AppMetricaEvent event{std::string(name), std::string(json), 0};
    std::lock_guard lock(mutex_);
    event.seq = next_seq_++;
    if (!file_.empty()) {
        const nlohmann::json line = {
            {"event", event.name}, {"params", event.params}, {"seq", event.seq}};
        pending_.push_back(
            {file_, line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)});
        ++queued_;
        work_.notify_one();
    }
    if (kept_ > 0) {
        events_.push_back(std::move(event));
        while (events_.size() > kept_) events_.pop_front();
    }
}

std::vector<AppMetricaEvent> AppMetrica::Events() const {
    std::lock_guard lock(mutex_);
    return {events_.begin(), events_.end()};
}

bool AppMetrica::Flush() {
    std::unique_lock lock(mutex_);
    const std::uint64_t target = queued_;
    written_.wait(lock, [&] { return written_count_ >= target; });
    return !std::exchange(failed_, false);
}

void AppMetrica::Reset() {
    Flush();
    std::lock_guard lock(mutex_);
    events_.clear();
    file_.clear();
    next_seq_ = 1;
    failed_ = false;
    reported_failure_ = false;
}

void AppMetrica::WriterLoop() {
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
                std::fprintf(stderr, "appmetrica: cannot write %s\n", failed.c_str());
        }
        written_.notify_all();
    }
}

// Appends the batch, one line per event; consecutive lines for the same file share one open.
// Answers the first file that could not be written, or an empty path.
std::filesystem::path AppMetrica::WriteBatch(const std::deque<PendingLine>& batch) {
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
