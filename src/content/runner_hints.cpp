#include "content/runner_hints.h"

#include <cmath>
#include <numbers>

#include "engine/det_math.h"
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
    ENGINE_CHECK_OR_RETURN(rect, "HandSwing: not on a widget");
    const float s = engine::det::sin(clock_ * 2.0f * std::numbers::pi_v<float> / period);
    rect->anchored_position = rest + engine::Vec2(reach * s, 0.0f);
}

Player* CharacterWatcher::current_player() {
    if (!player_) {
        ENGINE_CHECK_OR_RETURN(gameManager, "CharacterWatcher: no gameManager wired", nullptr);
        if (!gameManager->level) return nullptr;  // before the director builds the level
        for (Player* p : gameManager->level->get_components_in_children<Player>()) player_ = p;
    }
    return player_.get();
}

void DragHint::update() {
    Player* p = current_player();
    const bool playing = p && gameManager->isTap && !p->isFly && !p->isDeath && !p->isWin;
    const engine::Input& in = engine::input();
    if (playing && in.pointer_held() && std::fabs(in.pointer_delta().x) >= kDragPixels)
        dragged_ = true;
    show(hint, playing && !dragged_ && !p->isPipe_1);  // on the beam its own hint speaks
}

void BalanceHint::update() {
    Player* p = current_player();
    const bool beam = p && p->isPipe_1 && !p->isDeath;
    if (on_beam_ && !beam) taught_ = true;  // off the first beam: taught
    on_beam_ = beam;
    show(hint, beam && !taught_);
}

void StunHint::update() {
    Player* p = current_player();
    const int fired = p && p->animator ? p->animator->fired_count(kHitFallId) : 0;
    if (hit_falls_ >= 0 && fired != hit_falls_) since_ = 0.0f;  // a solid wall was hit
    hit_falls_ = fired;
    if (!p || !p->isCollided) since_ = -1.0f;
    if (since_ >= 0.0f) {
        if (bar) bar->set_fill_amount(1.0f - since_ / Player::kStandAfterHit);
        since_ += engine::time().delta;
    }
    show(hint, since_ >= 0.0f);
}

}  // namespace content
