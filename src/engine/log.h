// log.h - the engine log and the problem report.
//
// The engine log carries the game's and the kit's diagnostic lines. It is off unless switched
// on (the --log option, or the kit's debug mode), so release runs print nothing.
// report() is for problems the person running the program must see whatever the switch says
// (a damaged save, a missing level file): it always goes to standard error.
// Both keep their recent lines in memory so tests can read them. Safe from any thread.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Info, Warning, Error, Exception };

//------------------------------------------------------------------------------------------
// Engine log
//------------------------------------------------------------------------------------------
void set_log_enabled(bool on);  // off at start
bool log_enabled();
void log(LogLevel level, std::string_view message);  // dropped while the log is off
inline void log_info(std::string_view m) {
    log(LogLevel::Info, m);
}
inline void log_warning(std::string_view m) {
    log(LogLevel::Warning, m);
}
inline void log_error(std::string_view m) {
    log(LogLevel::Error, m);
}

//------------------------------------------------------------------------------------------
// Problem report (always shown)
//------------------------------------------------------------------------------------------
void report(std::string_view message);  // one line on stderr, and kept

//------------------------------------------------------------------------------------------
// Inspection (tests, the front end)
//------------------------------------------------------------------------------------------
std::vector<std::string> log_lines();  // lines written while on, oldest first
std::vector<std::string> reported_lines();
void clear_log_lines();         // both lists
void set_log_echo(bool on);     // also print log lines to stderr (default on)
void set_report_echo(bool on);  // print reports to stderr (default on; off for fuzzing)

}  // namespace engine
