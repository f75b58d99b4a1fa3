// app_metrica.h - in-process stand-in for the AppMetrica analytics SDK.
//
// The game reports events with a name and a JSON parameter string, from any thread.
// Each event is kept in memory at once (for tests and tools) and handed to a writer thread
// that appends it as one JSON line to the output file:
//     {"event":"GameData","params":"{\"LVL_3\":\"Lose\"}","seq":1}
// The parameters stay the string they were given (a string field), so every line is valid
// JSON whatever the caller sent; bytes that are not UTF-8 are replaced on the way out.
// seq counts the events of the process from 1.
//
// Wiring: the services owner (services.h) holds the reporter; Instance() is its reporter, or,
// without an owner, a memory-only one with no writer thread. The app points the output at
// its save directory before the first frame,
//     services::AppMetrica::Instance().SetOutputFile(save_dir / "analytics.jsonl");
// tests point it at a temporary file. Without an output file events stay in memory only.
// Thread-safe; Flush() waits for the writer (tests, shutdown).
#pragma once

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace services {

struct AppMetricaEvent {
    std::string name;
    std::string params;  // the JSON string as the caller gave it
    std::uint64_t seq = 0;
};

class AppMetrica {
  public:
    static AppMetrica& Instance();  // the services owner's reporter (see above)

    AppMetrica();   // starts the writer thread
    ~AppMetrica();  // writes what is pending, then stops the writer
    AppMetrica(const AppMetrica&) = delete;
    AppMetrica& operator=(const AppMetrica&) = delete;

    //--------------------------------------------------------------------------------------
    // Configuration
    //--------------------------------------------------------------------------------------
    void SetOutputFile(std::filesystem::path file);  // empty = memory only
    std::filesystem::path OutputFile() const;
    void SetKeptEvents(std::size_t count);  // memory list cap (default 4096, oldest go)

    //--------------------------------------------------------------------------------------
    // Reporting (any thread)
    //--------------------------------------------------------------------------------------
    void ReportEvent(std::string_view name, std::string_view json);

    //--------------------------------------------------------------------------------------
    // Inspection and tests
    //--------------------------------------------------------------------------------------
    std::vector<AppMetricaEvent> Events() const;  // kept events, oldest first
    bool Flush();  // waits until every event reported so far is written; false if a write failed
                   // since the last Flush
    void Reset();  // Flush, then forget events, output file and failures; seq starts at 1 again

  private:
    struct MemoryOnly {};
    explicit AppMetrica(MemoryOnly);  // no writer: output files are ignored

    struct PendingLine {
        std::filesystem::path file;
        std::string line;
    };
    void WriterLoop();
    static std::filesystem::path WriteBatch(const std::deque<PendingLine>& batch);

    mutable std::mutex mutex_;
    std::condition_variable work_;     // the writer waits for lines
    std::condition_variable written_;  // Flush waits for the writer
    std::filesystem::path file_;
    std::deque<AppMetricaEvent> events_;
    std::size_t kept_ = 4096;
    std::deque<PendingLine> pending_;
    std::uint64_t next_seq_ = 1;
    std::uint64_t queued_ = 0;         // lines handed to the writer
    std::uint64_t written_count_ = 0;  // lines the writer has finished with
    bool failed_ = false;              // a write failed since the last Flush
    bool reported_failure_ = false;
    bool stop_ = false;
    bool memory_only_ = false;
    std::thread writer_;  // last: starts after everything above exists
};

}  // namespace services
