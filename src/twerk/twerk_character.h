// twerk_character.h - one fighter of the twerk battle: power, bar, number, body, place.
//
// Every frame the fighter follows its power: it slides towards the middle of the stage as it
// weakens (x from ∓0.8 at full power to ∓0.3 at none, one unit a second at most), the body
// thins (blend shape 1 from 100 down to 0), the bar empties and the number counts down. Power
// below 0 is shown as 0. A fighter that starts with no power at all shows an empty bar and a
// thin body and stands at the middle spot (its ratio is taken as 0).
#pragma once

#include <string>

#include "engine/engine.h"

class TwerkCharacter : public engine::Component {
  public:
    //--------------------------------------------------------------------------------------
    // Fields, in declaration order (set by the scene unless a default is given)
    //--------------------------------------------------------------------------------------
    bool isPlayer = false;                          // the player's side of the stage (left)
    engine::Ref<engine::Animator> animator;         // triggers "Punch", "Hit", "Win"; int "Hit_Num"
    float totalPower = 500.0f;                      // current power
    engine::Ref<engine::Image> powerBar;            // filled image: power / starting power
    engine::Ref<engine::Image> avatar;              // the fighter's picture
    engine::Ref<engine::Text> powerText;            // power as a whole number
    engine::Ref<engine::SkinnedMeshRenderer> body;  // blend shape 1 = fatness 0 … 100
    float exactTotalPower = 0.0f;                   // power at the start: the 100 % mark

    static constexpr float kFullPowerX = 0.8f;  // distance from the middle at full power
    static constexpr float kSlide = 0.5f;       // how far it comes in as power runs out
    static constexpr float kSpeed = 1.0f;       // units a second

    //--------------------------------------------------------------------------------------
    // Lifecycle and operations
    //--------------------------------------------------------------------------------------
    void update() override;  // place, clamp, body, number, bar
    void SetInitials(float power, std::string avatarImg, engine::MaterialPtr bodyMat);
    void ReducePower(float val) { totalPower -= val; }
    static long long ShownPower(float power);  // what powerText shows: whole, never overflowing

  private:
    float Ratio() const;  // totalPower / exactTotalPower, 0 without a starting power
};
