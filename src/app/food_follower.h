// food_follower.h - a first-time player of the runner, as a model the tests and the bot share.
//
// It holds the finger down, drags towards the nearest food ahead that adds weight (food or
// gate), balances on the beam by leaning against the tilt, and in the tube slides to the
// food's lane. It never looks at walls nor past the next piece of food, and it sees the
// track late by a human's reaction time: what it steers by is what was there `reaction`
// seconds ago. On the start panel it taps to play; everything else (result panels, other
// modes) it leaves alone.
#pragma once

#include <deque>
#include <vector>

#include "engine/engine.h"

class Player;

namespace app {

class FoodFollower {
  public:
    struct Options {
        float reaction = 0.25f;  // seconds from seeing to steering
        float dragPx = 10.0f;    // the finger's pace: pixels a frame (12 units a second)
        float beamGain = 0.6f;   // pixels of drag a frame per degree of tilt on the beam
    };

    explicit FoodFollower(engine::Engine& engine) : FoodFollower(engine, Options{}) {}
    FoodFollower(engine::Engine& engine, Options options) : eng_(engine), options_(options) {}

    void before_frame();  // reads the last frame's scene, feeds this frame's input

  private:
    struct Seen {  // what the player saw at one moment
        double time;
        float target;  // x of the next food ahead (or of its lane in the tube)
        float tilt;    // the beam's angle
    };

    float NextFoodX(Player& p, float x);
    const Seen& Perceived();  // what the player reacts to now
    void Drag(float dx);
    void Release();

    engine::Engine& eng_;
    Options options_;
    engine::Ref<Player> player_;
    std::vector<engine::Ref<engine::Collider>> food_;
    std::deque<Seen> seen_;
    bool held_ = false, tapped_ = false;
    engine::Vec2 finger_{270, 820};
};

}  // namespace app
