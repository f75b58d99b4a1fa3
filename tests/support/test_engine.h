// test_engine.h - a fresh engine with its own temporary save directory, for tests.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "engine/engine.h"

namespace testing_support {

// Death tests among threads re-run the test program for the child; a cross build's
// program runs only under its emulator (no binfmt_misc here), so there the child forks.
#if defined(TT_EMULATED) && TT_EMULATED
inline constexpr const char* kDeathTestStyle = "fast";
#else
inline constexpr const char* kDeathTestStyle = "threadsafe";
#endif

inline std::filesystem::path unique_temp_dir(const std::string& tag) {
    static std::atomic<int> counter{0};
    auto dir =
        std::filesystem::temp_directory_path() /
        ("tummytrek-" + tag + "-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    return dir;
}

class EngineTest : public ::testing::Test {
  protected:
    static constexpr float kStep = 1.0f / 60.0f;

    EngineTest() : dir_(unique_temp_dir("test")) { start_engine(); }
    ~EngineTest() override {
        engine_.reset();
        std::error_code ec;
        std::filesystem::remove_all(dir_, ec);
    }

    // Starts (or restarts, keeping the save directory) the engine.
    void start_engine(std::uint64_t seed = 1) {
        engine_.reset();
        engine_ = std::make_unique<engine::Engine>(engine::Engine::Options{dir_, seed});
        if (on_engine_started_) on_engine_started_(*engine_);
    }

    engine::Engine& eng() { return *engine_; }
    engine::World& world() { return engine_->world; }
    void frames(int n, float step = kStep) {
        for (int i = 0; i < n; ++i) engine_->frame(step);
    }
    // Runs whole frames until `seconds` of game time have passed (at time scale 1).
    void run_for(float seconds, float step = kStep) {
        frames(int(std::ceil(seconds / step - 1e-4f)), step);
    }
    // A finger down at `at` in one frame, lifted in the next.
    void tap_at(engine::Vec2 at) {
        engine_->input.feed_down(at);
        frames(1);
        engine_->input.feed_up();
        frames(1);
    }
    // The middle of the screen rectangle of `o`, a widget.
    engine::Vec2 screen_centre(const engine::GameObject& o) {
        return o.get_component<engine::RectTransform>()
            ->screen_rect(engine_->ui.screen_size)
            .center();
    }
    const std::filesystem::path& save_dir() const { return dir_; }

    // Run on every engine start_engine makes (a derived fixture wires its engine up again).
    std::function<void(engine::Engine&)> on_engine_started_;

  private:
    std::filesystem::path dir_;
    std::unique_ptr<engine::Engine> engine_;
};

}  // namespace testing_support
