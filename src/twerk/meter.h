// meter.h - the twerk battle's timing meter: a swinging pointer that a tap stops.
//
// The pointer is turned by a Pendulum; the meter only sets its speed (150 to swing, 0 to
// freeze). The hit of a turn is `value` (a seventh of the largest hit) times a zone
// multiplier from 7 (upright) down to 1 (tilted beyond about 43°), read from the z component
// of the pointer's world rotation quaternion. 1.5 s after each stop the meter hides itself.
// A scene singleton with its own creation step (it hides the meter): found by the lookup.
#pragma once

#include "engine/engine.h"
#include "foundation/abstract_singleton.h"

class Pendulum;

class Meter : public AbstractSingleton<Meter> {
  public:
    //--------------------------------------------------------------------------------------
    // Fields, in declaration order (set by the scene unless a default is given)
    //--------------------------------------------------------------------------------------
    engine::ObjectRef mainMeter;               // dial and pointer, shown during a turn
    engine::ObjectRef tapMsg;                  // the tap prompt, shown with mainMeter
    engine::Ref<engine::Text> meterPowerText;  // live hit value while the pointer swings
    engine::Ref<engine::RectTransform> pointer;
    engine::Ref<Pendulum> pendulum;  // turns the pointer
    bool isStoped = true;            // the pointer is not live
    int value = 0;                   // base value the multiplier scales

    static constexpr float kSwingSpeed = 150.0f;  // degrees per second while live
    static constexpr float kHideDelay = 1.5f;     // seconds from a stop to hiding

    //--------------------------------------------------------------------------------------
    // Lifecycle
    //--------------------------------------------------------------------------------------
    void awake() override;   // own creation step: hide the meter
    void update() override;  // live value

    //--------------------------------------------------------------------------------------
    // Operations
    //--------------------------------------------------------------------------------------
    void StartMeter(int val_7th);       // show, swing, text live
    float StopMeter();                  // freeze; the hit for the reading now
    static int CheckMultiple(float t);  // zone multiplier 1 … 7 for a reading t
    engine::Routine FalseMeter();       // hides the meter after 1.5 s

  private:
    float Reading() const;  // z of the pointer's world rotation, 0 without a pointer
};
