// bench_dir.h - a save folder of a benchmark's own, in the system's temporary folder.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>

namespace bench {

// "tummytrek-<tag>-<process id>", made if it is not there yet.
inline std::filesystem::path temp_dir(const std::string& tag) {
    auto dir = std::filesystem::temp_directory_path() /
               ("tummytrek-" + tag + "-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    return dir;
}

}  // namespace bench
