/*
 * Keeps two bounded lists of text lines, one for the switchable log and one for problem reports,
 * and can echo both to stderr. One shared state object holds the lists, the mutex that guards them
 * and three atomic switches that are set without taking it. Writers append under the lock; readers
 * get copies, so a returned vector stays as it was while more lines arrive.
 */
#include "engine/log.h"

#include <atomic>
#include <cstdio>
#include <deque>
#include <mutex>

namespace engine {
namespace {

constexpr std::size_t kKeptLines = 4096;

struct LogState {
    std::mutex mutex;
    std::deque<std::string> lines;
    std::deque<std::string> reports;
    std::atomic<bool> enabled{false};
    std::atomic<bool> echo{true};
    std::atomic<bool> report_echo{true};
};

// Built on the first call, so even code running in a static constructor can log.
LogState& state() {
    static LogState s;
    return s;
}

const char* prefix(LogLevel level) {
    switch (level) {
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

// The caller must hold the mutex. The 4097th line pushes out the oldest.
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

void log(LogLevel level, std::string_view message) {
    auto& s = state();
    // Tested before the text is built or the lock taken, so a disabled log costs little.
    if (!s.enabled) return;
    std::string line = std::string(prefix(level)) + std::string(message);
    // Held over both the print and the append, so stderr and the kept list show the same order.
    std::lock_guard lock(s.mutex);
    if (s.echo) std::fprintf(stderr, "%s\n", line.c_str());
    keep(s.lines, std::move(line));
}

void report(std::string_view message) {
    auto& s = state();
    std::lock_guard lock(s.mutex);
    if (s.report_echo)
        std::fprintf(stderr, "tummytrek: %.*s\n", int(message.size()), message.data());
    keep(s.reports, std::string(message));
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
    s.lines.clear();
    s.reports.clear();
}

}  // namespace engine
