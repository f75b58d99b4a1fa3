// Scripts: the parser takes any text; a script it refuses names its line, on one line.
#include <cstdint>
#include <string>

#include "app/script.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzing::quiet_and_strict();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string error;
    const auto script =
        app::parse_script(std::string(fuzzing::text(data, size)), "fuzz.txt", error);
    if (!script && (error.rfind("fuzz.txt:", 0) != 0 || error.find('\n') != std::string::npos))
        __builtin_trap();
    return 0;
}
