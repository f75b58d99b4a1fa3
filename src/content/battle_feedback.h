// battle_feedback.h - what makes the twerk battle's blows and powers read at a glance.
//
// PowerSize: each fighter's model is sized by its starting power against its opponent's, so
// the face-off shows who is stronger before the first blow (the bodies then thin as they
// lose power, as the fighters' own rules have it). FaceOff: both powers and "VS" in the
// middle of the screen for the battle's first moments, fading out; it takes no taps.
// BlowFeedback: on every blow that lands, a "−N" rising over the fighter hit and a short
// push of the camera's lens. None of them touches the battle's rules or timings.
#pragma once

#include <vector>

#include "engine/engine.h"

class TwerkCharacter;

namespace content {

class PowerSize : public engine::Component {
  public:
    engine::Ref<TwerkCharacter> fighter, opponent;
    float smallest = 0.55f;  // share of the full size at a tiny power against a big one
    void start() override;

    // The share of its full size a fighter of `power` shows against `other`.
    static float share(float power, float other, float smallest);
};

class FaceOff : public engine::Component {
  public:
    engine::Ref<TwerkCharacter> player, enemy;
    engine::Ref<engine::Text> playerPower, enemyPower;
    std::vector<engine::Ref<engine::Graphic>> fading;  // everything that fades out together
    float hold = 1.2f, fade = 0.5f;                    // seconds
    void update() override;

  private:
    float clock_ = 0.0f;
};

class BlowFeedback : public engine::Component {
  public:
    std::vector<engine::Ref<TwerkCharacter>> fighters;
    std::vector<engine::Ref<engine::Text>> numbers;  // one per fighter, anchored bottom left
    engine::Ref<engine::Camera> camera;
    float rise = 110.0f, seconds = 0.9f;  // layout units, life of a number
    float lens_push = 6.0f;               // degrees of field of view
    void start() override;
    void update() override;

  private:
    std::vector<float> last_, age_;
    std::vector<engine::Vec2> at_;
    float base_fov_ = 0.0f;
    engine::Sequence lens_;
};

}  // namespace content
