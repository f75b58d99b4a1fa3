// The command line: the input is the arguments, separated by NUL bytes. Whatever they are, the
// parser either accepts them or gives a one-line reason.
#include <cstdint>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzing::quiet_and_strict();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::vector<std::string> args(1);
    for (char c : fuzzing::text(data, size)) {
        if (c == '\0')
            args.emplace_back();
        else
            args.back() += c;
    }
    const app::ParseResult r = app::parse_command_line(args);
    if (r.error.find_first_of("\n\r") != std::string::npos) __builtin_trap();
    return 0;
}
