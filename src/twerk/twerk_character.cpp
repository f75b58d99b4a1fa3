#include "twerk/twerk_character.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

void TwerkCharacter::SetInitials(float power, std::string avatarImg, engine::MaterialPtr bodyMat) {
    totalPower = power;
    exactTotalPower = power;
    if (avatar) avatar->sprite = std::move(avatarImg);
    if (body) {
        body->material = std::move(bodyMat);
        body->set_blend_shape_weight(1, 100.0f);
    }
}

long long TwerkCharacter::ShownPower(float power) {
    // Truncated towards zero; a power beyond what the text can count shows the largest.
    if (std::isnan(power)) return 0;
    constexpr double kMost = 9.2e18;
    return static_cast<long long>(std::trunc(std::clamp<double>(power, -kMost, kMost)));
}

float TwerkCharacter::Ratio() const {
    return exactTotalPower > 0.0f ? totalPower / exactTotalPower : 0.0f;
}

void TwerkCharacter::update() {
    // The place follows the power before the clamp, so a blow past 0 aims one frame further.
    const float p = Ratio();
    const float inset = kSlide * (1.0f - p);
    const float x = isPlayer ? inset - kFullPowerX : kFullPowerX - inset;
    engine::GameObject& self = object();
    const engine::Vec3 from = self.local_position();
    self.set_local_position(
        engine::move_towards(from, {x, from.y, from.z}, engine::time().delta * kSpeed));

    if (totalPower < 0.0f) totalPower = 0.0f;
    const float r = Ratio();
    if (body) body->set_blend_shape_weight(1, r * 100.0f);
    if (powerText) powerText->text = std::to_string(ShownPower(totalPower));
    if (powerBar) powerBar->set_fill_amount(r);
}
