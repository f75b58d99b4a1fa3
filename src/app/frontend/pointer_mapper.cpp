/*
 * Merges mouse and finger events into one pointer for engine::Input. primary_finger_ and
 * mouse_held_ record who holds it, and at most one of them is set at a time. Each change to the
 * fingers or the key ends in feed_count().
 */
#include "app/frontend/pointer_mapper.h"

#include <algorithm>

#include "engine/input.h"

namespace app {

void PointerMapper::mouse_down(engine::Input& in, engine::Vec2 at) {
    if (primary_finger_ || mouse_held_) return;
    in.feed_down(at);
    mouse_held_ = true;
}

void PointerMapper::mouse_move(engine::Input& in, engine::Vec2 at) {
    if (!primary_finger_) in.feed_move(at);
}

void PointerMapper::mouse_up(engine::Input& in, engine::Vec2 at) {
    if (!mouse_held_) return;
    // The move goes first so that the release happens at the final position.
    in.feed_move(at);
    in.feed_up();
    mouse_held_ = false;
}

void PointerMapper::finger_down(engine::Input& in, FingerId id, engine::Vec2 at) {
    // A repeated down for a known id must not count twice.
    if (std::find(fingers_.begin(), fingers_.end(), id) == fingers_.end()) fingers_.push_back(id);
    if (!primary_finger_ && !mouse_held_) {
        primary_finger_ = id;
        in.feed_down(at);
    }
    feed_count(in);
}

void PointerMapper::finger_move(engine::Input& in, FingerId id, engine::Vec2 at) {
    if (primary_finger_ == id) in.feed_move(at);
}

void PointerMapper::finger_up(engine::Input& in, FingerId id, engine::Vec2 at) {
    std::erase(fingers_, id);
    if (primary_finger_ == id) {
        in.feed_move(at);
        in.feed_up();
        primary_finger_.reset();
    }
    feed_count(in);
}

void PointerMapper::three_finger_key(engine::Input& in, bool held) {
    key_held_ = held;
    feed_count(in);
}

void PointerMapper::focus_lost(engine::Input& in) {
    if (primary_finger_ || mouse_held_) in.feed_up();
    primary_finger_.reset();
    mouse_held_ = key_held_ = false;
    fingers_.clear();
    feed_count(in);
}

void PointerMapper::feed_count(engine::Input& in) const {
    // max() keeps a larger real count: four fingers with the key held still give 4.
    in.feed_touch_count(key_held_ ? std::max(3, fingers()) : fingers());
}

}  // namespace app
