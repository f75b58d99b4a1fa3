// runner_scene_fixture.h - the real runner scene on a fresh engine, with a tiny level loader.
//
// The loader builds, for "Levels/Level N", a root object named "Levels/Level N" (so a test
// reads which resource was built from the level's name); numbers in `missing` fail to load.
#pragma once

#include <map>
#include <set>
#include <string>

#include "content/level_loader.h"
#include "content/runner_scene.h"
#include "engine/engine.h"
#include "runner/game_manager.h"
#include "support/data_tuning.h"
#include "support/test_engine.h"

namespace testing_support {

class RunnerSceneTest : public EngineTest {
  protected:
    std::set<std::string> missing;               // resource paths the loader cannot give
    std::map<std::string, std::string> endings;  // resource path -> finish line ("Finish")
    int loads = 0;                               // calls of the loader (the resource system caches)

    RunnerSceneTest() { install(); }

    // Registers the scene and the fake loader on the current engine (again after a restart).
    void install() {
        eng().resources.set_loader([this](std::string_view path, std::string& error) {
            ++loads;
            if (missing.count(std::string(path))) {
                error = "not in this test";
                return engine::PrefabPtr{};
            }
            const std::string name(path);
            const auto ending = endings.find(name);
            auto level = std::make_shared<const engine::Prefab>(engine::Prefab{
                name, [name](engine::World& w) -> engine::GameObject& { return w.create(name); }});
            content::SetLevelEnding(level, ending == endings.end() ? "Finish" : ending->second);
            return level;
        });
        eng().scenes.add(1, "GamePlay", content::BuildRunnerScene);
    }

    // Loads the runner scene and runs its first frame (the scene's start hooks).
    void load_runner() {
        eng().scenes.load(1);
        frames(1);
    }

    engine::GameObject* find(std::string_view name) { return world().find(name); }
    // Found whether it is active or not: searched under every root.
    engine::GameObject* find_any(std::string_view name) {
        return world().find_including_inactive(name);
    }
    bool shown(std::string_view name) {
        engine::GameObject* o = find_any(name);
        return o && o->active_in_hierarchy();
    }
    std::string built_level() {
        engine::GameObject* level = GameManager::Instance().level.get();
        return level ? level->name() : std::string("<none>");
    }
    std::string level_label() { return text_of("levelText"); }
    std::string text_of(std::string_view name) {
        engine::GameObject* o = find_any(name);
        auto* t = o ? o->get_component<engine::Text>() : nullptr;
        return t ? t->text : std::string("<no text>");
    }

    // Pointer helpers, in screen pixels (y downwards).
    engine::Vec2 centre_of(std::string_view name) {
        engine::GameObject* o = find_any(name);
        EXPECT_NE(o, nullptr) << name;
        if (!o) return {};
        return screen_centre(*o);
    }
    void tap(std::string_view name) { tap_at(centre_of(name)); }
};

}  // namespace testing_support
