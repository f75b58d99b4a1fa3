/*
 * Keeps the engine log and the problem reports in one process-wide state, fed by two separate
 * paths. Log calls pass the on/off switch and end in log_tagged, which writes the entry to
 * standard error if echo is on and keeps a copy. Reports skip that switch and go to their own
 * list. One mutex covers both lists, the header and the writing, so entries from several threads
 * come out whole and in the order they are kept.
 */
#include "engine/log.h"

#include <atomic>
#include <cmath>
#include <cstdio>
#include <deque>
#include <mutex>
#include <nlohmann/json.hpp>

#include "engine/printable.h"

namespace engine {
namespace {

constexpr std::size_t kKeptLines = 4096;

// The mutex guards the two lists, the header and its flag; the atomics are read without it, so a
// log call while the log is off takes no lock.
struct LogState {
    std::mutex mutex;
    std::deque<std::string> lines;
    std::deque<std::string> reports;
    std::atomic<bool> enabled{false};
    std::atomic<bool> echo{true};
    std::atomic<bool> report_echo{true};
    std::atomic<LogFormat> format{LogFormat::Text};
    std::atomic<double> game_time{0.0}, real_time{0.0};
    std::string header;  // under the mutex, as the flag
    bool header_written = false;
};

LogState& state() {
    static LogState s;
    return s;
}

const char* prefix(LogLevel level) {
    switch (level) {
        case LogLevel::Debug:
        case LogLevel::Info:
            return "";
        case LogLevel::Warning:
            return "warning: ";
        case LogLevel::Error:
            return "error: ";
        case LogLevel::Exception:
            return "exception: ";
    }
    return "";
}

const char* level_name(LogLevel level) {
    switch (level) {
        case LogLevel::Debug:
            return "debug";
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        // An exception shares the name "error" here; prefix() still tells the two apart in the
        // kept lines.
        case LogLevel::Error:
        case LogLevel::Exception:
            return "error";
    }
    return "info";
}

double milliseconds(double seconds) {
    // Rounds to three decimals: 12.3504 becomes 12350 thousandths, then 12.35. JSON has no
    // infinity or NaN, so those become 0.
    return std::isfinite(seconds) ? std::round(seconds * 1000.0) / 1000.0 : 0.0;
}

// Writes one entry to standard error, the header first if it has not been; under the mutex.
void echo(LogState& s, LogLevel level, std::string_view tag, std::string_view message) {
    const LogFormat format = s.format;
    const double game = s.game_time, real = s.real_time;
    if (!s.header_written && !s.header.empty()) {
        s.header_written = true;
        std::fprintf(stderr, "%s\n",
                     format_log_entry(format, game, real, LogLevel::Info, "app", s.header).c_str());
    }
    std::fprintf(stderr, "%s\n", format_log_entry(format, game, real, level, tag, message).c_str());
}

void keep(std::deque<std::string>& list, std::string line) {
    list.push_back(std::move(line));
    if (list.size() > kKeptLines) list.pop_front();
}

}  // namespace

void set_log_enabled(bool on) {
    state().enabled = on;
}
bool log_enabled() {
    return state().enabled;
}
void set_log_echo(bool on) {
    state().echo = on;
}
void set_report_echo(bool on) {
    state().report_echo = on;
}

void set_log_format(LogFormat format) {
    state().format = format;
}

void set_log_header(std::string header) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    s.header = std::move(header);
    // Lowering the flag makes a replaced header appear once, ahead of the next echoed entry.
    s.header_written = false;
}

void set_log_clock(double game_time, double real_time) {
    state().game_time.store(game_time, std::memory_order_relaxed);
    state().real_time.store(real_time, std::memory_order_relaxed);
}

std::string source_tag(std::string_view file) {
    // The last "src/" counts, so a checkout below another src/ folder still works:
    // "/src/kit/src/merge/power.cpp" gives "merge". A file directly in src/ has no folder and gets
    // "game".
    const auto src = file.rfind("src/");
    if (src == std::string_view::npos) return "game";
    std::string_view rest = file.substr(src + 4);
    if (rest.rfind("app/frontend/", 0) == 0) return "frontend";
    const auto slash = rest.find('/');
    return slash == std::string_view::npos ? "game" : std::string(rest.substr(0, slash));
}

std::string format_log_entry(LogFormat format, double game_time, double real_time, LogLevel level,
                             std::string_view tag, std::string_view message) {
    if (format == LogFormat::Json) {
        const nlohmann::json entry = {{"game", milliseconds(game_time)},
                                      {"real", milliseconds(real_time)},
                                      {"level", level_name(level)},
                                      {"tag", tag},
                                      {"message", message}};
        // Indent -1 keeps the object on one line, and replace swaps invalid UTF-8 for a substitute
        // character where dump would otherwise throw.
        return entry.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    }
    char head[96];
    // snprintf cuts an overlong tag at the buffer's end, while the message is appended outside it
    // and keeps its full length.
    std::snprintf(head, sizeof head, "%9.3f %9.3f %-7s %-12s ", milliseconds(game_time),
                  milliseconds(real_time), level_name(level), printable(tag).c_str());
    return head + printable(message);
}

void log(LogLevel level, std::string_view message, const char* file) {
    if (!state().enabled) return;
    log_tagged(level, source_tag(file), message);
}

void log_tagged(LogLevel level, std::string_view tag, std::string_view message) {
    auto& s = state();
    if (!s.enabled) return;
    // Kept lines carry the prefix and the raw message, without times or tag; echo() gets the parts
    // unjoined and formats them itself.
    std::string line = std::string(prefix(level)) + std::string(message);
    std::lock_guard lock(s.mutex);
    if (s.echo) echo(s, level, tag, message);
    keep(s.lines, std::move(line));
}

void report(std::string_view message) {
    auto& s = state();
    std::string line = printable(message);  // always one line
    std::lock_guard lock(s.mutex);
    if (s.report_echo) std::fprintf(stderr, "tummytrek: %s\n", line.c_str());
    keep(s.reports, std::move(line));
}

std::vector<std::string> log_lines() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    return {s.lines.begin(), s.lines.end()};
}

std::vector<std::string> reported_lines() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    return {s.reports.begin(), s.reports.end()};
}

void clear_log_lines() {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    // The header flag is left alone, so clearing does not print the header again.
    s.lines.clear();
    s.reports.clear();
}

}  // namespace engine
