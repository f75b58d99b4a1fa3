// check.h - checks of the engine's preconditions that stay on in every build.
//
//   ENGINE_CHECK(cond, message)                 on failure: tell, then go on
//   ENGINE_CHECK_OR_RETURN(cond, message, ...)  on failure: tell, then `return __VA_ARGS__;`
//   ENGINE_REQUIRE(cond, message)               no safe way on: tell and abort in every build
//
// Unlike assert(), a check is compiled into the release build too. A failure names its file
// and line and says what was misused:
//     src/engine/object.cpp:28: check failed: ObjectRef: the object was destroyed
// What a failure does depends on the check mode:
//   Abort   the line goes to standard error and the program aborts (tests, fuzzing, debug
//           builds, or TUMMYTREK_CHECKS=abort in the environment);
//   Report  one report line per place of failure (engine::report, always shown) and the
//           caller returns safely (the release game keeps running).
// ENGINE_REQUIRE is for the few places with nothing safe to return (a handle dereferenced
// after its object is gone): it aborts with its message in both modes.
#pragma once

#include <atomic>
#include <string_view>

namespace engine {

//------------------------------------------------------------------------------------------
// Check mode
//------------------------------------------------------------------------------------------
enum class CheckMode { Report, Abort };

void set_check_mode(CheckMode mode);  // overrides the default below
CheckMode check_mode();  // Abort in debug builds or with TUMMYTREK_CHECKS=abort, else Report

//------------------------------------------------------------------------------------------
// Failure handlers (called by the macros)
//------------------------------------------------------------------------------------------
// `reported` is the place's own flag, so a failure that repeats every frame is told once.
void check_failed(const char* file, int line, std::string_view message,
                  std::atomic<bool>& reported);
[[noreturn]] void check_fatal(const char* file, int line, std::string_view message);

}  // namespace engine

#define ENGINE_CHECK_OR_RETURN(cond, message, ...)                                         \
    do {                                                                                   \
        if (!(cond)) [[unlikely]] {                                                        \
            static std::atomic<bool> engine_check_reported_{false};                        \
            ::engine::check_failed(__FILE__, __LINE__, (message), engine_check_reported_); \
            return __VA_ARGS__;                                                            \
        }                                                                                  \
    } while (false)

#define ENGINE_CHECK(cond, message)                                                        \
    do {                                                                                   \
        if (!(cond)) [[unlikely]] {                                                        \
            static std::atomic<bool> engine_check_reported_{false};                        \
            ::engine::check_failed(__FILE__, __LINE__, (message), engine_check_reported_); \
        }                                                                                  \
    } while (false)

#define ENGINE_REQUIRE(cond, message)                             \
    do {                                                          \
        if (!(cond)) [[unlikely]]                                 \
            ::engine::check_fatal(__FILE__, __LINE__, (message)); \
    } while (false)
