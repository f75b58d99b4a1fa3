// runner_level_fixture.h - the real runner scene playing a level written in the test.
//
// The level text is the level file format (content/level_format.h); "Levels/Level 1" is
// what the director builds on a fresh save. Helpers start play, hold and drag the finger,
// and read the character, the sounds played and the analytics reports.
#pragma once

#include <functional>
#include <map>
#include <string>

#include "content/level_loader.h"
#include "content/runner_scene.h"
#include "engine/engine.h"
#include "foundation/sound_manager.h"
#include "runner/game_manager.h"
#include "runner/player.h"
#include "services/app_metrica.h"
#include "support/data_tuning.h"
#include "support/game_reports.h"
#include "support/services_test.h"

namespace testing_support {

class RunnerLevelTest : public ServicesTest, protected GameReports {
  protected:
    std::map<std::string, std::string, std::less<>> texts;  // resource path -> level text
    engine::Vec2 finger{270.0f, 820.0f};

    RunnerLevelTest() {
        eng().resources.set_loader([this](std::string_view path, std::string& error) {
            auto it = texts.find(path);
            if (it == texts.end()) {
                error = "not in this test";
                return engine::PrefabPtr{};
            }
            return content::LevelFromText(it->second, std::string(path), error);
        });
        eng().scenes.add(1, "GamePlay", content::BuildRunnerScene);
    }

    // Level 1 made of `pieces` (a JSON array's inside); the scene loaded and started.
    void load_level(const std::string& pieces, float startWeight = 0.0f) {
        texts["Levels/Level 1"] = R"({"name": "Level 1", "startWeight": )" +
                                  std::to_string(startWeight) + R"(, "pieces": [)" + pieces + "]}";
        eng().scenes.load(1);
        frames(2);  // the scene's start hooks, then the level's
    }

    Player& player() { return Player::Instance(); }
    engine::GameObject& body() { return *player().child; }
    float z() { return player().object().position().z; }
    float body_x() { return body().local_position().x; }

    void play() { GameManager::Instance().TapToPlay(); }
    void hold() {
        eng().input.feed_down(finger);
        frames(1);
    }
    void release() {
        eng().input.feed_up();
        frames(1);
    }
    // Moves the held finger by dx pixels; the drag reaches the character in the next frame.
    void drag(float dx) {
        finger.x += dx;
        eng().input.feed_move(finger);
        frames(1);
    }
    // Runs frames until `done` holds; false after `seconds` of game time without it.
    bool run_until(const std::function<bool()>& done, float seconds) {
        const int n = int(seconds / kStep) + 1;
        for (int i = 0; i < n; ++i) {
            if (done()) return true;
            frames(1);
        }
        return done();
    }

    int plays(const std::string& clip) {
        int n = 0;
        for (const std::string& p : SoundManager::Instance().audiosource->plays()) n += p == clip;
        return n;
    }
    engine::GameObject* find_any(std::string_view name) {
        return world().find_including_inactive(name);
    }
    bool shown(std::string_view name) {
        engine::GameObject* o = find_any(name);
        return o && o->active_in_hierarchy();
    }
};

// Pieces that often open a test level.
inline const char* kFinish = R"({"piece": "finish", "line": "Finish"})";

}  // namespace testing_support
