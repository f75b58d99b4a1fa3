// lab_pad.h - a pad of the lab, the place the back-to-lab action leads to.
//
// The pad is offered while its collision volume is enabled (the back-to-lab action enables
// it) and, for lab 2, once the tutorial is over ("Tut3" = 1): its model shows, and a tap on
// it (a ray from the main camera on the "Lab" layer) switches both pads off and builds the
// board of its lab.
#pragma once

#include "engine/engine.h"

class LevelControl;

class LabPad : public engine::Component {
  public:
    engine::Ref<LevelControl> levelControl;
    bool lab2 = false;        // builds lab 2's board
    engine::ObjectRef model;  // shown while the pad is offered
    engine::ObjectRef hint;   // the lab's screen, shown while any pad is offered

    static constexpr int kLabLayer = 10;

    void update() override;
    bool offered() const;
    void Enter();  // what a tap on the pad does
};
