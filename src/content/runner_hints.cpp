#include "content/runner_hints.h"

#include <cmath>
#include <numbers>

#include "runner/game_manager.h"
#include "runner/player.h"

namespace content {

namespace {
// Parameters read every frame, looked up once.
const engine::Animator::Id kHitFallId = engine::Animator::id("HitFall");
constexpr float kDragPixels = 2.0f;  // a sideways move of the held finger that counts as a drag

void show(engine::ObjectRef& o, bool on) {
    if (o && o->active_self() != on) o->set_active(on);
}
}  // namespace

void HandSwing::start() {
    if (auto* rect = get_component<engine::RectTransform>()) rest = rect->anchored_position;
}

void HandSwing::update() {
    clock_ += engine::time().real_delta;
    auto* rect = get_component<engine::RectTransform>();
    if (!rect) return;
    const float s = std::sin(clock_ * 2.0f * std::numbers::pi_v<float> / period);
    rect->anchored_position = rest + engine::Vec2(reach * s, 0.0f);
}

Player* CharacterWatcher::CurrentPlayer() {
    if (!player_) {
        if (!gameManager || !gameManager->level) return nullptr;
        for (Player* p : gameManager->level->get_components_in_children<Player>()) player_ = p;
    }
    return player_.get();
}

void DragHint::update() {
    Player* p = CurrentPlayer();
    const bool playing = p && gameManager->isTap && !p->isFly && !p->isDeath && !p->isWin;
    const engine::Input& in = engine::input();
    if (playing && in.pointer_held() && std::fabs(in.pointer_delta().x) >= kDragPixels)
        dragged_ = true;
    show(hint, playing && !dragged_ && !p->isPipe_1);  // on the beam its own hint speaks
}

void BalanceHint::update() {
    Player* p = CurrentPlayer();
    const bool beam = p && p->isPipe_1 && !p->isDeath;
    if (onBeam_ && !beam) taught_ = true;  // off the first beam: taught
    onBeam_ = beam;
    show(hint, beam && !taught_);
}

void StunHint::update() {
    Player* p = CurrentPlayer();
    const int fired = p && p->animator ? p->animator->fired_count(kHitFallId) : 0;
    if (hitFalls_ >= 0 && fired != hitFalls_) since_ = 0.0f;  // a solid wall was hit
    hitFalls_ = fired;
    if (!p || !p->isCollided) since_ = -1.0f;
    if (since_ >= 0.0f) {
        if (bar) bar->set_fill_amount(1.0f - since_ / Player::kStandAfterHit);
        since_ += engine::time().delta;
    }
    show(hint, since_ >= 0.0f);
}

}  // namespace content
