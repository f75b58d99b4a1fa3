/*
 * Runs food and gates from their idle motion to the moment they are eaten. Edible::start walks
 * down the model, sets the timing of the looping tween and starts it, then poses the item; a gate
 * stops after the walk. Player's trigger handler calls OnEating, which passes the weight change
 * back to Player and switches the object off. TweenAnimation remembers whether it was playing when
 * disabled, so enabling it again restarts the loop.
 */
#include "runner/edible.h"

#include "foundation/sound_manager.h"
#include "runner/player.h"

//------------------------------------------------------------------------------------------
// Idle animation
//------------------------------------------------------------------------------------------
void TweenAnimation::Play() {
    if (tween_) tween_.kill();
    engine::GameObject& o = object();
    if (kind == Kind::Spin) {
        // The start rotation is kept here so that the setter fits in the tween's own storage
        // (no allocation per piece of food); on_disable kills the tween before this goes.
        baseRotation_ = o.local_rotation();
        engine::Ref<TweenAnimation> self = this;
        tween_ = engine::tween::value(&o, 0.0f, amount, duration, [self](float deg) {
            if (TweenAnimation* a = self.get())
                a->object().set_local_rotation(a->baseRotation_ * engine::euler(0, deg, 0));
        });
    } else {
        const float base = o.local_position().y;
        engine::ObjectRef self = o;
        tween_ = engine::tween::value(&o, 0.0f, 1.0f, duration, [self, base, a = amount](float u) {
            if (!self) return;  // eaten or streamed out while it hopped
            engine::Vec3 p = self->local_position();
            // A parabola that is 0 at u = 0 and u = 1, so the loops join without a jump, and peaks
            // at amount when u = 0.5. With amount 0.3, u = 0.25 gives 0.225 above base.
            p.y = base + a * 4.0f * u * (1.0f - u);
            self->set_local_position(p);
        });
    }
    tween_.set_ease(engine::Ease::Linear).set_loops(-1).set_delay(delay);
}

void TweenAnimation::on_enable() {
    if (resume_) Play();
    resume_ = false;
}

void TweenAnimation::on_disable() {
    // Read before the kill, because a killed tween no longer counts as playing.
    resume_ = tween_.active();
    if (resume_ && engine::Engine::exists()) tween_.kill();
}

//------------------------------------------------------------------------------------------
// Edible
//------------------------------------------------------------------------------------------
void Edible::start() {
    engine::GameObject* c = object().child(0);
    c = c ? c->child(0) : nullptr;
    c = c ? c->child(0) : nullptr;
    parent2 = c;
    mainEdible = c ? c->child(0) : nullptr;
    if (isGate) return;
    if (!tweenAnimation && c) tweenAnimation = c->get_component<TweenAnimation>();
    if (tweenAnimation) {
        // The random delay keeps neighbouring items from moving in step.
        tweenAnimation->delay = engine::random().range(0.5f, 1.0f);
        tweenAnimation->duration = 2.0f;
        tweenAnimation->Play();
    }
    ApplyVariation();
}

void Edible::ApplyVariation() {
    ENGINE_CHECK_OR_RETURN(mainEdible, "Edible: no mainEdible model wired");
    switch (edibleVariation) {
        case EdibleVariationType::Up:
            mainEdible->set_rotation(engine::euler(270, 0, 0));
            break;
        case EdibleVariationType::Tilt:
            mainEdible->set_rotation(engine::euler(-45, 0, 0));
            break;
        default:
            break;
    }
}

void Edible::OnEating() {
    SoundManager& sound = SoundManager::Instance();
    // A fatValue of exactly 0 takes the minus sound.
    if (fatValue > 0.0f)
        sound.EdiblePlusSound();
    else
        sound.EdibleMinusSound();
    sound.Vibrate();

    Player& player = Player::Instance();
    player.ChangeFatValue(fatValue);

    if (eatParticles) {
        engine::World& w = engine::world();
        // Parented to the character, not to the food, so the effect outlasts the switch-off below
        // and travels along.
        engine::GameObject& fx =
            w.instantiate(*eatParticles, object().position() + engine::Vec3(0, 1.8f, 0),
                          engine::kIdentity, &player.object());
        w.destroy(fx, kEffectLifetime);
    }
    object().set_active(false);
}
