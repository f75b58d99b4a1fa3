/*
 * Turns a failed check into one line of text, then reports it or prints it and aborts, depending
 * on a mode shared by the whole program.
 */
#include "engine/check.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/log.h"

namespace engine {

namespace {

CheckMode default_mode() {
    // An unset or unknown value falls through to the build's default.
    if (const char* env = std::getenv("TUMMYTREK_CHECKS")) {
        if (std::strcmp(env, "abort") == 0) return CheckMode::Abort;
        if (std::strcmp(env, "report") == 0) return CheckMode::Report;
    }
#ifdef NDEBUG
    return CheckMode::Report;
#else
    return CheckMode::Abort;
#endif
}

std::atomic<CheckMode>& mode() {
    // Built on first use, so the environment is read once and later changes to it have no effect.
    static std::atomic<CheckMode> m{default_mode()};
    return m;
}

// "/home/me/tummytrek/src/engine/object.cpp" -> "src/engine/object.cpp"
std::string_view short_path(const char* file) {
    const std::string_view f(file);
    std::size_t from = std::string_view::npos;
    // The rightmost match of the four wins: "/src/x/tests/a.cpp" gives from = 6 and so
    // "tests/a.cpp". A path with no match comes back whole.
    for (const char* top : {"/src/", "/tests/", "/fuzz/", "/bench/"})
        if (auto p = f.rfind(top); p != std::string_view::npos && (from == f.npos || p > from))
            from = p;
    return from == f.npos ? f : f.substr(from + 1);
}

std::string describe(const char* file, int line, std::string_view message) {
    std::string s(short_path(file));
    s += ":" + std::to_string(line) + ": check failed: ";
    s += message;
    return s;
}

[[noreturn]] void die(const std::string& what) {
    std::fprintf(stderr, "tummytrek: %s\n", what.c_str());
    std::fflush(stderr);
    std::abort();
}

}  // namespace

void set_check_mode(CheckMode m) {
    mode() = m;
}

CheckMode check_mode() {
    return mode();
}

void check_failed(const char* file, int line, std::string_view message,
                  std::atomic<bool>& reported) {
    if (check_mode() == CheckMode::Abort) die(describe(file, line, message));
    // The exchange sets the flag and reads its old value in one step, so threads failing here
    // together still give one report.
    if (!reported.exchange(true)) report(describe(file, line, message));
}

void check_fatal(const char* file, int line, std::string_view message) {
    die(describe(file, line, message));
}

}  // namespace engine
