#include "app/food_follower.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "runner/edible.h"
#include "runner/game_manager.h"
#include "runner/player.h"

namespace app {

namespace {
constexpr engine::Vec2 kTapToPlay{270, 600};  // the start panel's tap area
constexpr engine::Vec2 kGrip{270, 820};       // where the finger rests while running
constexpr float kBodyFront = 0.45f;           // the body's front, ahead of the root
}  // namespace

void FoodFollower::before_frame() {
    Player* p = eng_.world.find_component<Player>();
    GameManager* gm = eng_.world.find_component<GameManager>();
    if (!p || !gm || !p->child) return;
    if (!gm->isTap) {
        if (held_) return Release();
        tapped_ = !tapped_;
        if (tapped_) {
            eng_.input.feed_down(kTapToPlay);
        } else {
            eng_.input.feed_up();
        }
        return;
    }
    if (!held_) {
        finger_ = kGrip;
        eng_.input.feed_down(finger_);
        held_ = true;
        return;
    }
    const float x = p->isPipe_2 ? p->pipe2XVal : p->child->local_position().x;
    seen_.push_back({eng_.time.time, NextFoodX(*p, x), p->pipeRotationValue});
    if (p->isCollided || p->isFly) return;
    const Seen& seen = Perceived();
    if (p->isPipe_1) {
        // Lean against the tilt: the angle moves by -0.1 degrees a pixel.
        Drag(std::clamp(seen.tilt * options_.beamGain, -2.0f * options_.dragPx,
                        2.0f * options_.dragPx));
        return;
    }
    Drag(std::clamp((seen.target - x) / Player::kSteerPerPixel, -options_.dragPx, options_.dragPx));
}

// The newest sight that is at least `reaction` old; the oldest one kept until then.
const FoodFollower::Seen& FoodFollower::Perceived() {
    const double now = eng_.time.time;
    while (seen_.size() > 1 && now - seen_[1].time >= double(options_.reaction) - 1e-6)
        seen_.pop_front();
    return seen_.front();
}

float FoodFollower::NextFoodX(Player& p, float x) {
    if (player_.get() != &p) {  // a new level: note its food once
        player_ = &p;
        food_.clear();
        seen_.clear();
        engine::GameObject* level = p.object().parent();
        for (Edible* e : level->get_components_in_children<Edible>(true))
            if (e->fatValue > 0.0f) food_.emplace_back(e->get_component<engine::Collider>());
    }
    const float front = p.object().position().z + kBodyFront;
    float best_z = std::numeric_limits<float>::infinity(), best_x = x;
    for (const engine::Ref<engine::Collider>& volume : food_) {
        if (!volume || !volume->active_and_enabled()) continue;
        const auto b = volume->world_bounds();
        if (b.max.z < front) continue;  // behind the body's front: gone by
        const float cx = (b.min.x + b.max.x) * 0.5f;
        if (b.min.z < best_z - 0.01f ||
            (b.min.z < best_z + 0.01f && std::fabs(cx - x) < std::fabs(best_x - x))) {
            best_z = b.min.z;
            best_x = cx;
        }
    }
    return best_x;
}

void FoodFollower::Drag(float dx) {
    if (dx == 0.0f) return;
    finger_.x += dx;
    eng_.input.feed_move(finger_);
}

void FoodFollower::Release() {
    eng_.input.feed_up();
    held_ = false;
}

}  // namespace app
