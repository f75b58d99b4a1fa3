// fuzz_support.h - what every fuzz target shares: quiet logs, checks that abort, one engine.
//
// A target that needs the engine makes it once (engine()) and resets what it touched after
// each input; a fresh engine per input would spend the run opening save stores.
#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "content/tuning.h"
#include "engine/engine.h"

namespace fuzzing {

// The game's own data/tuning.json, which every scene builder reads; a target that builds
// scenes cannot run without it.
inline void use_data_tuning() {
    std::string error;
    if (!content::UseTuningFile(std::string(TT_DATA_DIR) + "/tuning.json", error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        std::abort();
    }
}

// Misuse of the engine is a finding: checks abort. Reports and the log stay quiet, so the
// run spends its time on inputs rather than on printing. The game's tuning is read first.
inline void quiet_and_strict() {
    engine::set_check_mode(engine::CheckMode::Abort);
    engine::set_log_enabled(false);
    engine::set_log_echo(false);
    engine::set_report_echo(false);
    use_data_tuning();
}

inline std::string_view text(const std::uint8_t* data, std::size_t size) {
    return {reinterpret_cast<const char*>(data), size};
}

// The process's engine, with its save store in a fresh temporary directory.
inline engine::Engine& engine() {
    static const std::filesystem::path dir = [] {
        auto d = std::filesystem::temp_directory_path() /
                 ("tummytrek-fuzz-" + std::to_string(::getpid()));
        std::filesystem::remove_all(d);
        std::filesystem::create_directories(d);
        return d;
    }();
    static engine::Engine eng({dir, 1});
    return eng;
}

}  // namespace fuzzing
