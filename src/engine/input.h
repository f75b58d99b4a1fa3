// input.h - the primary pointer (mouse or first finger), touch count and drag gestures.
//
// The driver (front end, script player, bot, test) feeds pointer events between frames;
// frame step 1 latches them into this frame's state. Positions are screen pixels, origin at
// the top left, y downwards.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/math.h"

namespace engine {

//------------------------------------------------------------------------------------------
// Pointer state
//------------------------------------------------------------------------------------------
struct InputFeed {  // one fed event, as an observer sees it (recording sessions)
    enum class Kind { Down, Move, Up, TouchCount } kind = Kind::Down;
    Vec2 position{0.0f};  // Down, Move
    int count = 0;        // TouchCount
};

class Input {
  public:
    // Feeding (between frames)
    void feed_down(Vec2 position);  // finger touches / button pressed
    void feed_move(Vec2 position);
    void feed_up();                    // finger lifted / button released
    void feed_touch_count(int count);  // extra fingers (0 = follow the primary pointer)
    // Sees every fed event, whoever feeds it (front end, script, bot); one observer at most.
    void observe_feeds(std::function<void(const InputFeed&)> observer) {
        observer_ = std::move(observer);
    }

    // Frame step 1
    void begin_frame();

    // Reading (during the frame)
    bool pointer_pressed() const { return pressed_; }    // went down this frame
    bool pointer_released() const { return released_; }  // went up this frame
    bool pointer_held() const { return held_; }          // down now
    Vec2 pointer_position() const { return position_; }
    Vec2 pointer_delta() const { return delta_; }  // movement since the last frame
    int touch_count() const;

  private:
    bool pending_down_ = false, pending_up_ = false, fed_held_ = false;
    Vec2 fed_position_{0.0f};
    int fed_touch_count_ = 0;
    std::function<void(const InputFeed&)> observer_;
    bool pressed_ = false, released_ = false, held_ = false;
    Vec2 position_{0.0f}, delta_{0.0f}, last_position_{0.0f};
};

//------------------------------------------------------------------------------------------
// Gestures: a report every frame while a finger is down, and one when it lifts
//------------------------------------------------------------------------------------------
struct Gesture {
    Vec2 position{0.0f};
    Vec2 delta{0.0f};  // pixels moved since the last frame
};

class Gestures {
  public:
    using Callback = std::function<void(const Gesture&)>;
    std::uint64_t on_drag(Callback callback);  // returns a token for unsubscribe
    std::uint64_t on_drag_end(Callback callback);
    void unsubscribe(std::uint64_t token);  // safe inside a callback
    void dispatch(const Input& input);      // frame step 5
    std::size_t subscribers() const;

  private:
    struct Entry {
        std::uint64_t token;
        bool end;
        Callback callback;
    };
    std::vector<Entry> entries_;
    std::uint64_t next_token_ = 1;
};

}  // namespace engine
