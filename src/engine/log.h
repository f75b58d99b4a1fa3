// log.h - the engine log and the problem report.
//
// The engine log carries the game's and the kit's diagnostic lines. It is off unless switched
// on (the --log option, or the kit's debug mode), so release runs print nothing. On standard
// error each entry is one line with the game time and the real time since start (seconds,
// as the engine's clocks last stood), its level and the source's tag (the folder under src/
// of the code that logged it: "merge", "monetization", "frontend" …):
//        12.350    12.350 info    merge        No Place
// or, with set_log_format(LogFormat::Json), one JSON object a line:
//     {"game":12.35,"real":12.35,"level":"info","tag":"merge","message":"No Place"}
// An entry that spans lines is written on one (printable.h). A header set with
// set_log_header (the build) is the first entry written.
// report() is for problems the person running the program must see whatever the switch says
// (a damaged save, a missing level file): it always goes to standard error.
// Both keep their recent lines in memory so tests can read them. Safe from any thread.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogLevel { Debug, Info, Warning, Error, Exception };  // an exception is an error
enum class LogFormat { Text, Json };

//------------------------------------------------------------------------------------------
// Engine log
//------------------------------------------------------------------------------------------
void set_log_enabled(bool on);  // off at start
bool log_enabled();
void set_log_format(LogFormat format);                   // Text at start
void set_log_header(std::string header);                 // written before the first entry
void set_log_clock(double game_time, double real_time);  // the engine, every frame
// Dropped while the log is off; the tag is the calling source file's folder (__builtin_FILE:
// std::source_location is missing from some of the toolchains we build with).
void log(LogLevel level, std::string_view message, const char* file = __builtin_FILE());
void log_tagged(LogLevel level, std::string_view tag, std::string_view message);
inline void log_debug(std::string_view m, const char* file = __builtin_FILE()) {
    log(LogLevel::Debug, m, file);
}
inline void log_info(std::string_view m, const char* file = __builtin_FILE()) {
    log(LogLevel::Info, m, file);
}
inline void log_warning(std::string_view m, const char* file = __builtin_FILE()) {
    log(LogLevel::Warning, m, file);
}
inline void log_error(std::string_view m, const char* file = __builtin_FILE()) {
    log(LogLevel::Error, m, file);
}
// One entry as standard error shows it (without the line end).
std::string format_log_entry(LogFormat format, double game_time, double real_time, LogLevel level,
                             std::string_view tag, std::string_view message);
std::string source_tag(std::string_view file);  // "…/src/merge/power.cpp" -> "merge"

//------------------------------------------------------------------------------------------
// Problem report (always shown)
//------------------------------------------------------------------------------------------
void report(std::string_view message);  // one line on stderr (see printable.h), and kept

//------------------------------------------------------------------------------------------
// Inspection (tests, the front end)
//------------------------------------------------------------------------------------------
std::vector<std::string> log_lines();  // lines written while on, oldest first
std::vector<std::string> reported_lines();
void clear_log_lines();         // both lists
void set_log_echo(bool on);     // also print log lines to stderr (default on)
void set_report_echo(bool on);  // print reports to stderr (default on; off for fuzzing)

}  // namespace engine
