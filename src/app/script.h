// script.h - timelines of input for the driver: parsing and playing them.
//
// One step per line, '#' starts a comment. A step is a moment and an action:
//   moments: at T (game seconds since start), after T (seconds after the previous step's
//            moment), at-real T / after-real T (the same in real seconds: for moments when
//            game time stands still, as behind a full-screen ad), when-shown NAME (the first
//            frame in which NAME is active; waits in order)
//            frame N (before the engine's frame N, counting from 0: recordings)
//   actions: down X Y, move X Y, up, tap X Y, tap NAME, drag FROM TO, fingers N, offline,
//            online, background S (the app leaves for S real seconds), quit,
//            step GAME REAL (recordings: frame N ran with this game and real step),
//            focus on|off and cycle-fill (recordings: the window's focus and its fill key),
//            sandbox PATH=JSON (a sandbox setting from then on: the device's, such as
//            device.memoryMB=1900 or device.advertisingId="none")
// Points are pixels of the 540 x 960 screen, y downwards. A tap presses in one frame and
// releases in the next. A NAME aims at the centre of a screen element, or at a 3D object's
// world position seen through the main camera. A drag (FROM and TO each "X Y" or a NAME)
// presses at FROM, moves over three frames and releases at TO in the frame after.
// Seconds and points are finite numbers ("nan" and "inf" are errors); a script file holds at
// most kMaxScriptBytes (1 MiB), a recording kMaxRecordingBytes.
// A header may name how the session began (a recording writes one; --replay applies it,
// --script ignores it): seed N, scene INDEX|NAME, set-pref "KEY=TYPE:V" (a JSON string),
// build ID (the build that recorded it), data HEX (the checksum of its data folder); and a
// recording's last line, final-store HEX, is the checksum of the store it ended with.
// Recordings made before these lines existed have none of the last three.
#pragma once

#include <cstdint>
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
    enum class Moment { At, After, WhenShown, Frame, AtReal, AfterReal } moment = Moment::At;
    double seconds = 0.0;
    long frame = 0;     // Frame
    std::string shown;  // WhenShown: object name
    enum class Action {
        Down,
        Move,
        Up,
        TapPoint,
        TapName,
        Fingers,
        Step,
        Drag,
        Offline,
        Online,
        Background,  // seconds: how long the app is away
        Focus,       // recordings: the window lost ("focus off") or got back ("focus on") focus
        CycleFill,   // recordings: the window's fill key (all / none / random ads)
        Sandbox,     // target: "PATH=JSON", a sandbox setting changed during the run
        Quit,
        None
    } action = Action::None;
    engine::Vec2 point{0.0f};
    double away = 0.0;    // Background: real seconds
    bool focused = true;  // Focus
    std::string target;   // TapName: object name
    int fingers = 0;      // Fingers: the touch count (0 = follow the primary pointer)
    double game_step = 0.0, real_step = 0.0;  // Step
    struct End {                              // Drag: where it starts and where it ends
        engine::Vec2 point{0.0f};
        std::string name;  // aims at this object when not empty
    } from, to;
    int line = 0;
};

struct ScriptHeader {
    std::optional<std::uint64_t> seed;
    std::optional<std::string> scene;
    std::vector<std::string> set_prefs;      // "KEY=TYPE:V", as --set-pref takes them
    std::optional<std::string> build;        // app::build_id() of the recording build
    std::optional<std::string> data;         // app::data_checksum() of its data folder
    std::optional<std::string> final_store;  // app::store_checksum() at its end
};

struct Script {
    ScriptHeader header;
    std::vector<ScriptStep> steps;  // every step but the recorded frames' steps
    struct FrameStep {
        float game_step = 0.0f, real_step = 0.0f;
    };
    std::vector<FrameStep> frame_steps;  // "step GAME REAL" lines, in order (a recording's frames)
};

inline constexpr std::size_t kMaxScriptBytes = 1 << 20;
// A recording of an hour at 60 frames a second takes about 8 MB; a replay holds about 5 times
// its size in memory, so this cap (some 15 hours of play) keeps a replay under 700 MB. The
// recorder stops at it (see session_recorder.h).
inline constexpr std::size_t kMaxRecordingBytes = std::size_t(128) << 20;

// Parses a script; on failure returns nullopt and sets `error` to "FILE:LINE: reason".
std::optional<Script> parse_script(const std::string& text, const std::string& file_name,
                                   std::string& error);
std::optional<Script> load_script(const std::filesystem::path& file, std::string& error,
                                  std::size_t max_bytes = kMaxScriptBytes);

class ScriptPlayer {
  public:
    explicit ScriptPlayer(Script script) : script_(std::move(script)) {}
    void before_frame(engine::Engine& engine);  // feeds the input of steps that are due
    bool finished() const {
        return next_ >= script_.steps.size() && !release_pending_ && drag_frame_ == 0;
    }
    bool quit_requested() const { return quit_; }
    // Where "background S" goes (the app's lifecycle); without it the step does nothing.
    std::function<void(double seconds)> on_background;
    std::function<void(bool focused)> on_focus;                     // likewise "focus on|off"
    std::function<void()> on_cycle_fill;                            // and "cycle-fill"
    std::function<void(const std::string& assignment)> on_sandbox;  // and "sandbox PATH=JSON"

  private:
    bool due(const ScriptStep& step, engine::Engine& engine) const;
    void perform(const ScriptStep& step, engine::Engine& engine);

    bool drag_step(engine::Engine& engine);  // a drag's later frames; true while one runs

    Script script_;
    std::size_t next_ = 0;
    long frames_ = 0;     // frames begun, for frame moments
    int drag_frame_ = 0;  // 0 = no drag; 1 … 3 moving, 4 releasing
    engine::Vec2 drag_from_{0.0f}, drag_to_{0.0f};
    double last_moment_ = 0.0;       // game time of the previous step's moment
    double last_real_moment_ = 0.0;  // real time of the previous step's moment
    bool release_pending_ = false;
    bool quit_ = false;
};

}  // namespace app
