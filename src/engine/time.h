// time.h - the frame's clocks.
//
// Game time advances by the frame step times the time scale, and stops at scale 0; one
// frame's step is capped by max_delta so that a long stall does not teleport anything.
// Real time always advances by the (capped) frame step. While the app is in the background
// (see Engine::set_background) only real time advances: no game frame runs, game time stands
// still and `frame` does not count.
#pragma once

#include <cstdint>

namespace engine {

struct Time {
    double time = 0.0;                 // game seconds since start
    double real_time = 0.0;            // real seconds since start
    float delta = 0.0f;                // this frame's game step (scaled)
    float real_delta = 0.0f;           // this frame's real step
    float time_scale = 1.0f;           // 0 stops game time
    float max_delta = 1.0f / 3.0f;     // cap of one frame's step, before scaling
    std::uint64_t frame = 0;           // frames started so far (the current frame's number)
    int target_frame_rate = 60;        // the front end paces its frames to this
    bool screen_never_sleeps = false;  // the front end keeps the screen awake while set

    float clamp_step(float step) const;               // the step a frame of `step` really takes
    void advance(float step, bool game_runs = true);  // start a frame of `step` seconds
};

}  // namespace engine
