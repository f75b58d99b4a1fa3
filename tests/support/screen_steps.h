// screen_steps.h - what the layout tests do on the real screens: play a script of taps for a
// while, and show a panel by its name.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "app/script.h"
#include "support/test_engine.h"

namespace testing_support {

class ScreenSteps : public EngineTest {
  protected:
    // Plays `text` (a script; see app/script.h) for `seconds` of frames.
    void play(const std::string& text, float seconds) {
        std::string error;
        auto script = app::parse_script(text, "layout.script", error);
        ASSERT_TRUE(script) << error;
        app::ScriptPlayer player(std::move(*script));
        for (int i = 0; i < int(seconds * 60.0f); ++i) {
            player.before_frame(eng());
            frames(1);
        }
    }
    // Turns on the object called `name`, shown or not.
    void show(const char* name) {
        engine::GameObject* o = world().find_including_inactive(name);
        ASSERT_NE(o, nullptr) << name;
        o->set_active(true);
    }
};

}  // namespace testing_support
