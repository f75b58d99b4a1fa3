// analytics_log.h - the one writer of every analytics service's events.
//
// AppMetrica, Firebase and GameAnalytics all hand their events here. Each becomes one JSON
// line in the output file, with one sequence number for the whole process and the name of
// the service that sent it:
//     {"event":"GameData","params":"{\"LVL_3\":\"Lose\"}","seq":1,"service":"AppMetrica"}
//     {"event":"ad_impression","params":[["ad_platform","Admob"],...],"seq":2,"service":"Firebase"}
// Lines are written by a writer thread in seq order; bytes that are not UTF-8 are replaced
// on the way out. Without an output file the events are only numbered.
//
// The file is bounded: a line that would take it past kMaxFileBytes (1 MiB, some 15 hours of
// play) first moves it to "<file>.1", "<file>.1" to "<file>.2" and so on, keeping the newest
// kKeptOldFiles (3) of them, so the log never takes more than 4 MiB. The file is opened
// without following a symbolic link: a link in its place is not written through (reported
// once, as any failed write).
//
// Wiring: the services owner (services.h) holds the writer; Instance() is its writer, or,
// without an owner, a detached one with no writer thread that only numbers events. The app
// points the output at its save directory before the first frame,
//     services::AnalyticsLog::Instance().SetOutputFile(save_dir / "analytics.jsonl");
// Thread-safe; Flush() waits for the writer (tests, shutdown).
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <thread>

namespace services {

class AnalyticsLog {
  public:
    static AnalyticsLog& Instance();  // the services owner's writer (see above)

    struct Detached {};
    AnalyticsLog();                   // starts the writer thread
    explicit AnalyticsLog(Detached);  // no writer: output files are ignored
    ~AnalyticsLog();                  // writes what is pending, then stops the writer
    AnalyticsLog(const AnalyticsLog&) = delete;
    AnalyticsLog& operator=(const AnalyticsLog&) = delete;

    //--------------------------------------------------------------------------------------
    // Configuration
    //--------------------------------------------------------------------------------------
    void SetOutputFile(std::filesystem::path file);  // empty = numbered only, nothing written
    std::filesystem::path OutputFile() const;
    static constexpr std::uintmax_t kMaxFileBytes = 1 << 20;
    static constexpr int kKeptOldFiles = 3;
    // Another bound for the file, and how many old files to keep (tests).
    void SetFileLimit(std::uintmax_t max_bytes, int kept_old_files);

    //--------------------------------------------------------------------------------------
    // Writing (any thread)
    //--------------------------------------------------------------------------------------
    // Adds "seq" and "service" to `fields` (a JSON object) and queues the line; returns seq.
    // `kept` runs under the writer's lock with the seq, so a service's own memory list is
    // in seq order too.
    template <class Keep>
    std::uint64_t Write(std::string_view service, nlohmann::json fields, Keep&& kept) {
        std::lock_guard lock(mutex_);
        const std::uint64_t seq = next_seq_++;
        Queue(service, std::move(fields), seq);
        kept(seq);
        return seq;
    }
    std::uint64_t Write(std::string_view service, nlohmann::json fields) {
        return Write(service, std::move(fields), [](std::uint64_t) {});
    }

    //--------------------------------------------------------------------------------------
    // Tests and shutdown
    //--------------------------------------------------------------------------------------
    bool Flush();  // waits until every line so far is written; false if a write failed
                   // since the last Flush
    void Reset();  // Flush, then forget the output file and failures; seq starts at 1 again

  private:
    struct PendingLine {
        std::filesystem::path file;
        std::string line;
    };
    void Queue(std::string_view service, nlohmann::json fields, std::uint64_t seq);  // locked
    void WriterLoop();
    void WriteInline();  // builds without threads: pending_ written at once, under mutex_
    // Writes the batch; answers the first file that could not be written, or an empty path.
    std::filesystem::path WriteBatch(const std::deque<PendingLine>& batch) const;
    void Rotate(const std::filesystem::path& file) const;

    mutable std::mutex mutex_;
    std::condition_variable work_;     // the writer waits for lines
    std::condition_variable written_;  // Flush waits for the writer
    std::filesystem::path file_;
    std::deque<PendingLine> pending_;
    std::uint64_t next_seq_ = 1;
    std::uint64_t queued_ = 0;         // lines handed to the writer
    std::uint64_t written_count_ = 0;  // lines the writer has finished with
    bool failed_ = false;              // a write failed since the last Flush
    bool reported_failure_ = false;
    bool stop_ = false;
    bool detached_ = false;
    std::atomic<std::uintmax_t> max_file_bytes_{kMaxFileBytes};
    std::atomic<int> kept_old_files_{kKeptOldFiles};
    std::thread writer_;  // last: starts after everything above exists
};

}  // namespace services
