// track_labels.h - screen texts that go with the runner's track.
//
// Over every gate in sight its effect ("+10", "−10") in the gate's colour, growing as the
// character comes nearer; and where food or a gate is eaten, a "+2.5" / "−5" that rises and
// fades. Purely a picture of what the track already does: it reads the level's edibles
// (found again whenever the level director builds a level) and never touches them.
#pragma once

#include <string>
#include <vector>

#include "engine/engine.h"

class Edible;
class GameManager;

namespace content {

// "+10", "−2.5" (a true minus sign), "+0" for nothing.
std::string weight_text(float change);

class TrackLabels : public engine::Component {
  public:
    engine::Ref<GameManager> gameManager;                // whose level is read
    std::vector<engine::Ref<engine::Text>> gate_labels;  // widgets to place, anchored bottom left
    std::vector<engine::Ref<engine::Text>> pops;
    engine::Vec4 plusColor{1.0f, 0.55f, 0.1f, 1.0f}, minusColor{0.25f, 0.85f, 0.3f, 1.0f};
    float label_height = 3.1f;  // over the gate's foot
    float label_range = 45.0f;  // gates further away show no label
    float near_font = 64.0f;    // font size at 6 units …
    float far_font = 22.0f;     // … and at label_range
    float pop_seconds = 0.8f;   // a pop's life
    float pop_rise = 90.0f;     // layout units it rises by
    float pop_font = 44.0f;

    void late_update() override;

  private:
    struct Tracked {
        engine::Ref<Edible> edible;
        engine::Ref<engine::Collider> volume;
        bool gate = false;
        bool eaten = false;
    };
    struct Pop {
        engine::Ref<engine::Text> text;
        engine::Vec2 at{0.0f};
        float age = -1.0f;  // < 0: free
    };
    void collect();
    void place_gate_labels(const engine::Camera& camera, engine::Vec2 screen);
    void start_pop(const Tracked& t, const engine::Camera& camera, engine::Vec2 screen);
    void advance_pops(float dt);

    engine::ObjectRef level_;  // the level the list below belongs to
    std::vector<Tracked> tracked_;
    std::vector<Pop> live_;
};

}  // namespace content
