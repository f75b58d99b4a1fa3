// pointer_mapper.h - the mouse and the fingers of a touch screen as the engine's one pointer.
//
// The engine has one primary pointer and a touch count (engine/input.h). The window feeds
// this mapper its events in game-screen pixels; the mapper feeds the engine:
//   - the first finger down becomes the primary pointer (down, moves, up); other fingers
//     only count. When the primary finger lifts, the pointer is released and stays so until
//     a finger (or the mouse) goes down afresh: a finger already down never takes over, so
//     the pointer never jumps from one finger to another.
//   - the left mouse button is the pointer too, while no finger holds it (and a finger does
//     not take a pointer the mouse holds).
//   - the touch count is the number of fingers down, or 3 while the developer key (T) is
//     held; 0 with no finger lets the engine count the mouse as one.
// SDL's own touch-to-mouse emulation is switched off by the window, so one touch is never
// also a mouse press.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/math.h"

namespace engine {
class Input;
}

namespace app {

class PointerMapper {
  public:
    using FingerId = std::int64_t;

    void mouse_down(engine::Input& in, engine::Vec2 at);
    void mouse_move(engine::Input& in, engine::Vec2 at);
    void mouse_up(engine::Input& in, engine::Vec2 at);
    void finger_down(engine::Input& in, FingerId id, engine::Vec2 at);
    void finger_move(engine::Input& in, FingerId id, engine::Vec2 at);
    void finger_up(engine::Input& in, FingerId id, engine::Vec2 at);
    void three_finger_key(engine::Input& in, bool held);
    void focus_lost(engine::Input& in);  // the window lost its releases: let everything go

    int fingers() const { return int(fingers_.size()); }

  private:
    void feed_count(engine::Input& in) const;

    std::vector<FingerId> fingers_;  // down now, in the order they touched
    std::optional<FingerId> primary_finger_;
    bool mouse_held_ = false, key_held_ = false;
};

}  // namespace app
