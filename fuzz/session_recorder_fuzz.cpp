// The recorder: any --set-pref texts and --sandbox-set assignments (the input's NUL-separated
// pieces; a piece starting with 's' is an assignment, any other a saved value) are written
// into a recording that never aborts and reads back to exactly the values and settings given.
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>

#include "app/command_line.h"
#include "app/script.h"
#include "app/session_recorder.h"
#include "fuzz_support.h"
#include "services/sandbox_settings.h"

namespace {

namespace fs = std::filesystem;

// Built on the first call and kept for the whole process; the process id in the name keeps
// parallel runs apart. save and data stay in place between inputs, only rec is cleared for each.
const fs::path& scratch() {
    static const fs::path dir = [] {
        auto d = fs::temp_directory_path() / ("tummytrek-fuzz-rec-" + std::to_string(::getpid()));
        fs::remove_all(d);
        fs::create_directories(d / "save");
        fs::create_directories(d / "data");
        return d;
    }();
    return dir;
}

// The index check comes first because std::get on b throws if b holds another type. Two NaNs count
// as equal whatever their bits, and so do 0.0 and -0.0.
bool same(const app::PrefSetting& a, const app::PrefSetting& b) {
    if (a.key != b.key || a.value.index() != b.value.index()) return false;
    if (const auto* f = std::get_if<float>(&a.value)) {
        const float g = std::get<float>(b.value);
        return (*f != *f && g != g) || *f == g;
    }
    return a.value == b.value;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzing::quiet_and_strict();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    app::Options o;
    o.save_dir = scratch() / "save";
    services::SandboxSettings sandbox;
    std::string input(fuzzing::text(data, size)), error;
    std::istringstream pieces(input);
    // A trailing NUL adds no empty piece, and an empty input gives no pieces at all.
    for (std::string piece; std::getline(pieces, piece, '\0');) {
        // A piece "sa=1" reaches the sandbox as "a=1", so a saved value whose text starts with 's'
        // is never tried here. Texts that parse_pref refuses are dropped, leaving only accepted
        // values to compare later.
        if (!piece.empty() && piece[0] == 's') {
            sandbox.set(std::string_view(piece).substr(1), error);
        } else if (app::PrefSetting p; app::parse_pref(piece, p, error)) {
            o.set_prefs.push_back(std::move(p));
        }
    }
    const fs::path rec = scratch() / "rec";
    // Clears the previous input's recording, so the checks below cannot read its files.
    fs::remove_all(rec);
    app::SessionRecorder recorder;
    if (!recorder.start(rec, o, sandbox.document(), scratch() / "data", false, error))
        __builtin_trap();
    recorder.finish();

    const auto script = app::load_script(rec / "session.script", error, app::kMaxRecordingBytes);
    // Equal sizes are what let the loop index both lists with i.
    if (!script || script->header.set_prefs.size() != o.set_prefs.size()) __builtin_trap();
    // The header keeps values as text, so each goes back through parse_pref and must match in its
    // original position.
    for (std::size_t i = 0; i < o.set_prefs.size(); ++i) {
        app::PrefSetting back;
        if (!app::parse_pref(script->header.set_prefs[i], back, error) ||
            !same(back, o.set_prefs[i]))
            __builtin_trap();
    }
    std::ifstream in(rec / "sandbox.json");
    std::stringstream text;
    text << in.rdbuf();
    services::SandboxSettings replayed;
    if (!replayed.apply_text(text.str(), error) || replayed.document() != sandbox.document())
        __builtin_trap();
    return 0;
}
