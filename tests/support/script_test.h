// script_test.h - an engine test that plays a script of taps into the frames it runs.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "app/script.h"
#include "support/test_engine.h"

namespace testing_support {

class ScriptTest : public EngineTest {
  protected:
    // `script_file` is the name parse errors give the scripts this test plays.
    explicit ScriptTest(std::string script_file) : script_file_(std::move(script_file)) {}

    // Plays `text` from the next frame on.
    void play(const std::string& text) {
        std::string error;
        auto script = app::parse_script(text, script_file_, error);
        ASSERT_TRUE(script) << error;
        script_.emplace(std::move(*script));
    }
    // One frame with the script's input.
    virtual void step() {
        if (script_) script_->before_frame(eng());
        frames(1);
    }
    // Steps until `done` holds, for `seconds` of frames at the most; whether it holds.
    bool run_until(const std::function<bool()>& done, float seconds) {
        for (int i = 0; i < int(seconds * 60.0f); ++i) {
            if (done()) return true;
            step();
        }
        return done();
    }

    std::optional<app::ScriptPlayer> script_;

  private:
    std::string script_file_;
};

}  // namespace testing_support
