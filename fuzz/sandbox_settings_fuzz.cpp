// Sandbox settings: a document (the input up to its first NUL) and PATH=JSON assignments (the
// NUL-separated rest), as --sandbox and --sandbox-set give them. A refusal says why (the
// program prints it escaped, on one line); what is taken passes the services' own checks or is
// refused by them, and reads back from a recording's copy exactly.
#include <cstdint>
#include <sstream>
#include <string>

#include "engine/printable.h"
#include "fuzz_support.h"
#include "services/outside_json.h"
#include "services/sandbox_kit_settings.h"
#include "services/sandbox_settings.h"

namespace {

bool one_line(const std::string& error) {
    const std::string shown = engine::printable(error);
    return !shown.empty() && shown.find('\n') == std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzing::quiet_and_strict();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::istringstream pieces{std::string(fuzzing::text(data, size))};
    services::SandboxSettings settings;
    std::string piece, error;
    std::getline(pieces, piece, '\0');
    if (!piece.empty() && !settings.apply_text(piece, error) && !one_line(error)) __builtin_trap();
    while (std::getline(pieces, piece, '\0')) {
        error.clear();
        if (!settings.set(piece, error) && !one_line(error)) __builtin_trap();
    }
    error.clear();
    if (!services::CheckKitSettings(settings, error) && !one_line(error)) __builtin_trap();
    settings.clamp_durations(3600.0);
    // What a recording writes reads back to the same settings.
    const std::string copy = services::texts_for_json(settings.document()).dump(2);
    services::SandboxSettings replayed;
    if (!replayed.apply_text(copy, error) || replayed.document() != settings.document())
        __builtin_trap();
    return 0;
}
