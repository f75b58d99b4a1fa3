// script.h - timelines of input for the driver: parsing and playing them.
//
// One step per line, '#' starts a comment. A step is a moment and an action:
//   moments: at T (game seconds since start), after T (seconds after the previous step's
//            moment), at-real T / after-real T (the same in real seconds: for moments when
//            game time stands still, as behind a full-screen ad), when-shown NAME (the first
//            frame in which NAME is active; waits in order)
//   actions: down X Y, move X Y, up, tap X Y, tap NAME, offline, online,
//            background S (the app leaves for S real seconds), quit
// Points are pixels of the 540 x 960 screen, y downwards. A tap presses in one frame and
// releases in the next.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/math.h"

namespace engine {
class Engine;
}

namespace app {

struct ScriptStep {
    enum class Moment { At, After, WhenShown, AtReal, AfterReal } moment = Moment::At;
    double seconds = 0.0;
    std::string shown;  // WhenShown: object name
    enum class Action {
        Down,
        Move,
        Up,
        TapPoint,
        TapName,
        Offline,
        Online,
        Background,  // seconds: how long the app is away
        Quit,
        None
    } action = Action::None;
    engine::Vec2 point{0.0f};
    double away = 0.0;   // Background: real seconds
    std::string target;  // TapName: object name
    int line = 0;
};

struct Script {
    std::vector<ScriptStep> steps;
};

// Parses a script; on failure returns nullopt and sets `error` to "FILE:LINE: reason".
std::optional<Script> parse_script(const std::string& text, const std::string& file_name,
                                   std::string& error);
std::optional<Script> load_script(const std::filesystem::path& file, std::string& error);

class ScriptPlayer {
  public:
    explicit ScriptPlayer(Script script) : script_(std::move(script)) {}
    void before_frame(engine::Engine& engine);  // feeds the input of steps that are due
    bool finished() const { return next_ >= script_.steps.size() && !release_pending_; }
    bool quit_requested() const { return quit_; }
    // Where "background S" goes (the app's lifecycle); without it the step does nothing.
    std::function<void(double seconds)> on_background;

  private:
    bool due(const ScriptStep& step, engine::Engine& engine) const;
    void perform(const ScriptStep& step, engine::Engine& engine);

    Script script_;
    std::size_t next_ = 0;
    double last_moment_ = 0.0;       // game time of the previous step's moment
    double last_real_moment_ = 0.0;  // real time of the previous step's moment
    bool release_pending_ = false;
    bool quit_ = false;
};

}  // namespace app
