/*
 * Three components that show the battle without changing it: they read the fighters' powers and
 * touch only scale, texts, colours and the lens. PowerSize acts once, in start(), while FaceOff
 * runs on its own clock until it hides its object. BlowFeedback compares powers from frame to
 * frame, so the battle need not tell it when a blow lands.
 */
#include "content/battle_feedback.h"

#include <algorithm>
#include <cmath>

#include "content/screen_projection.h"
#include "content/track_labels.h"
#include "engine/det_math.h"
#include "twerk/twerk_character.h"

namespace content {

//------------------------------------------------------------------------------------------
// Sizes of the face-off
//------------------------------------------------------------------------------------------
float PowerSize::share(float power, float other, float smallest) {
    // The floor keeps the division defined when both powers are 0; both fighters then show at
    // `smallest`.
    const float top = std::max({power, other, 1e-3f});
    // With smallest at 0.55, a power of 25 against 100 gives 0.25^1.5 = 0.125 and a share of 0.55
    // + 0.45 * 0.125, about 0.61. The stronger fighter gets 1.
    const float k =
        engine::det::pow(std::clamp(power / top, 0.0f, 1.0f), 1.5f);  // a gap that shows
    return smallest + (1.0f - smallest) * k;
}

void PowerSize::start() {
    ENGINE_CHECK_OR_RETURN(fighter && opponent, "PowerSize: fighter or opponent not wired");
    const float part = share(fighter->exactTotalPower, opponent->exactTotalPower, smallest);
    // Multiplies the scale the model already has, so a second run would shrink it again.
    object().set_local_scale(object().local_scale() * part);
}

void FaceOff::update() {
    clock_ += engine::time().delta;
    if (clock_ < 0.05f) {  // the powers are set before the first frame
        auto shown = [](const TwerkCharacter& f) {
            return std::to_string(TwerkCharacter::ShownPower(f.exactTotalPower));
        };
        if (player && playerPower) playerPower->text = shown(*player);
        if (enemy && enemyPower) enemyPower->text = shown(*enemy);
    }
    // Stays at 1 until `hold` has passed. With the defaults it is 0.5 at 1.45 s and 0 at 1.7 s.
    const float alpha = std::clamp(1.0f - (clock_ - hold) / fade, 0.0f, 1.0f);
    for (auto& g : fading)
        if (g) g->color.w = alpha;
    if (alpha <= 0.0f) object().set_active(false);
}

//------------------------------------------------------------------------------------------
// Blows
//------------------------------------------------------------------------------------------
void BlowFeedback::start() {
    // last_, age_ and at_ run parallel to `fighters` and are sized only here, so the list must not
    // grow afterwards. An age of -1 means that no number is showing.
    for (auto& f : fighters) last_.push_back(f ? f->totalPower : 0.0f);
    age_.assign(fighters.size(), -1.0f);
    at_.assign(fighters.size(), engine::Vec2(0.0f));
    if (camera) base_fov_ = camera->field_of_view;
}

void BlowFeedback::update() {
    const float dt = engine::time().delta;
    const engine::Vec2 screen = engine::ui().screen_size;
    for (std::size_t i = 0; i < fighters.size(); ++i) {
        TwerkCharacter* f = fighters[i].get();
        engine::Text* number = i < numbers.size() ? numbers[i].get() : nullptr;
        if (!f || !number) continue;
        // A fighter's power only ever falls by a blow (its own step clamps it at 0 later).
        const float now = std::max(f->totalPower, 0.0f);
        // last_ follows every frame, so a slow loss of up to 0.5 a frame never adds up to a
        // number.
        if (now < last_[i] - 0.5f) {
            number->text = weight_text(-(last_[i] - now));
            const auto place =
                camera ? ProjectToLayout(*camera, f->object().position() + engine::Vec3(0, 1.5f, 0),
                                         screen)
                       : std::nullopt;
            // Without a camera or a projected place, the number rises from the middle of the
            // layout.
            at_[i] = place.value_or(LayoutSize(screen) * 0.5f);
            age_[i] = 0.0f;
            number->object().set_active(true);
            if (camera) {
                lens_.kill();  // only its own push: the battle moves the camera itself
                // A blow landing during the previous push would otherwise start from a half-moved
                // lens.
                camera->field_of_view = base_fov_;
                lens_ = engine::tween::sequence(&camera->object());
                lens_.append(engine::tween::field_of_view(*camera, base_fov_ - lens_push, 0.08f))
                    .append(engine::tween::field_of_view(*camera, base_fov_, 0.3f));
            }
        }
        last_[i] = now;
        if (age_[i] < 0.0f) continue;
        age_[i] += dt;
        const float k = std::clamp(age_[i] / seconds, 0.0f, 1.0f);
        if (auto* rect = number->get_component<engine::RectTransform>())
            rect->anchored_position = at_[i] + engine::Vec2(0, rise * k);
        // Grows from 32 towards 76.8 until k reaches 0.12, then settles to 64 at k = 1.
        number->font_size = 64.0f * (k < 0.12f ? 0.5f + k / 0.12f * 0.7f : 1.2f - 0.2f * k);
        number->color.w = k < 0.6f ? 1.0f : 1.0f - (k - 0.6f) / 0.4f;
        if (k >= 1.0f) {
            age_[i] = -1.0f;
            number->object().set_active(false);
        }
    }
}

}  // namespace content
