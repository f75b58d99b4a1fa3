#include "engine/input.h"

#include <algorithm>

namespace engine {

void Input::feed_down(Vec2 position) {
    if (observer_) observer_({InputFeed::Kind::Down, position, 0});
    pending_down_ = true;
    fed_held_ = true;
    fed_position_ = position;
}

void Input::feed_move(Vec2 position) {
    if (observer_) observer_({InputFeed::Kind::Move, position, 0});
    fed_position_ = position;
}

void Input::feed_up() {
    if (observer_) observer_({InputFeed::Kind::Up, {}, 0});
    if (fed_held_ || pending_down_) pending_up_ = true;
    fed_held_ = false;
}

void Input::feed_touch_count(int count) {
    if (observer_) observer_({InputFeed::Kind::TouchCount, {}, count});
    fed_touch_count_ = std::max(count, 0);
}

void Input::begin_frame() {
    // A press and a release fed between the same two frames become a press this frame and a
    // release the next, so that a quick tap is never lost.
    pressed_ = false;
    released_ = false;
    if (pending_down_) {
        pressed_ = true;
        held_ = true;
        pending_down_ = false;
        last_position_ = fed_position_;
    } else if (pending_up_) {
        released_ = true;
        held_ = false;
        pending_up_ = false;
    }
    delta_ = fed_position_ - last_position_;
    if (pressed_) delta_ = Vec2(0.0f);
    position_ = fed_position_;
    last_position_ = fed_position_;
}

int Input::touch_count() const {
    if (fed_touch_count_ > 0) return fed_touch_count_;
    return held_ || released_ ? 1 : 0;
}

std::uint64_t Gestures::on_drag(Callback callback) {
    entries_.push_back({next_token_, false, std::move(callback)});
    return next_token_++;
}

std::uint64_t Gestures::on_drag_end(Callback callback) {
    entries_.push_back({next_token_, true, std::move(callback)});
    return next_token_++;
}

void Gestures::unsubscribe(std::uint64_t token) {
    for (auto& e : entries_)
        if (e.token == token) e.callback = nullptr;  // removed after the dispatch
}

std::size_t Gestures::subscribers() const {
    return std::count_if(entries_.begin(), entries_.end(),
                         [](auto& e) { return bool(e.callback); });
}

void Gestures::dispatch(const Input& input) {
    const bool down = input.pointer_held();
    const bool lifted = input.pointer_released();
    if (down || lifted) {
        const Gesture g{input.pointer_position(), input.pointer_delta()};
        // Index loop: callbacks may subscribe (appended, first called next frame) or unsubscribe.
        const std::size_t n = entries_.size();
        for (std::size_t i = 0; i < n; ++i) {
            if (entries_[i].end != lifted || !entries_[i].callback) continue;
            auto cb = entries_[i].callback;  // keep it alive if it unsubscribes itself
            cb(g);
        }
    }
    std::erase_if(entries_, [](auto& e) { return !e.callback; });
}

}  // namespace engine
