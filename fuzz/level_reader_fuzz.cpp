// Level files: the reader, then the level as the runner scene builds and plays it (the scene
// loads, the level is built by the director's start, one frame with the finger held and
// moving). A file the reader refuses must say why; one it accepts must play.
#include <cstdint>
#include <string>

#include "content/level_loader.h"
#include "content/runner_scene.h"
#include "fuzz_support.h"
#include "runner/game_manager.h"

namespace {

engine::PrefabPtr g_level;  // what the loader hands out for every level path

engine::Engine& runner() {
    static engine::Engine& eng = []() -> engine::Engine& {
        engine::Engine& e = fuzzing::engine();
        e.resources.set_loader([](std::string_view, std::string& error) {
            if (!g_level) error = "no level";
            return g_level;
        });
        e.scenes.add(1, "GamePlay", content::BuildRunnerScene);
        return e;
    }();
    return eng;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzing::quiet_and_strict();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string error;
    g_level = content::LevelFromText(fuzzing::text(data, size), "fuzz.json", error);
    if (!g_level) {
        if (error.empty() || error.find('\n') != std::string::npos) __builtin_trap();
        return 0;
    }
    engine::Engine& eng = runner();
    eng.resources.clear_cache();
    eng.scenes.load(1);
    constexpr float kStep = 1.0f / 60.0f;
    eng.frame(kStep);  // the scene replaces the last one; its starts build the level
    GameManager::Instance().TapToPlay();
    eng.input.feed_down({270, 800});
    eng.frame(kStep);  // the first played frame
    eng.input.feed_move({300, 800});
    eng.frame(kStep);
    eng.input.feed_up();
    eng.frame(kStep);
    g_level.reset();
    return 0;
}
