// coin_flight.h - coins flying into the cash counter whenever the saved cash goes up.
//
// Sits on the HUD of every scene. When "Cash" grows (a reward taken, free cash), a handful
// of coins burst from the middle of the screen and fly one after another into the counter's
// coin, which swells as each arrives. It reads the saved cash and writes nothing.
#pragma once

#include <vector>

#include "engine/engine.h"

namespace content {

class CoinFlight : public engine::Component {
  public:
    engine::Ref<engine::RectTransform> counter;             // the counter's coin
    std::vector<engine::Ref<engine::RectTransform>> coins;  // anchored bottom left, hidden
    float flight = 0.55f, stagger = 0.06f;                  // seconds

    void start() override;
    void update() override;

  private:
    struct Flying {
        engine::Ref<engine::RectTransform> coin;
        engine::Vec2 from{0.0f};
        float age = 0.0f;  // < 0 while it waits for its turn
    };
    engine::Vec2 counter_at() const;  // the counter's coin, in the same layout units

    int last_ = 0;
    std::vector<Flying> flying_;
    float swell_ = 0.0f;
    engine::Vec2 counter_size_{0.0f};
};

}  // namespace content
