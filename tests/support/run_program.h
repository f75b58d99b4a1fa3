// run_program.h - runs a command line and returns what it printed on standard output.
#pragma once

#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace testing_support {

struct ProgramRun {
    std::string out;
    int exit_code = -1;
};

inline ProgramRun run_program(const std::string& command) {
    ProgramRun r;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return r;
    char buf[4096];
    while (std::size_t n = std::fread(buf, 1, sizeof buf, pipe)) r.out.append(buf, n);
    const int status = ::pclose(pipe);
    r.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

// The lines of `text`, without their line ends.
inline std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream lines(text);
    for (std::string l; std::getline(lines, l);) out.push_back(l);
    return out;
}

// The last line of `text` that is not empty (a dump printed at exit); "" when there is none.
inline std::string last_line(const std::string& text) {
    std::string last;
    for (const std::string& l : lines_of(text))
        if (!l.empty()) last = l;
    return last;
}

// What the file at `path` holds; empty when there is none.
inline std::string file_text(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

}  // namespace testing_support
