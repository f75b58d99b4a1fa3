// track_streamer.h - keeps only the stretch of track near the character live.
//
// Items (food, gates, walls, scenery) and roadside props are switched on as the character
// comes within `ahead` units of them and off once it is `behind` units past them, so the
// frame's work (updates, the physics step) follows the few dozen things near the character
// instead of the whole level. Far ahead of the camera nothing can be seen or touched; a
// knock-back moves the character back 5 units, well within `behind`.
#pragma once

#include <vector>

#include "engine/engine.h"

namespace content {

class TrackStreamer : public engine::Component {
  public:
    struct Entry {
        engine::ObjectRef object;
        float z0 = 0.0f, z1 = 0.0f;  // extent along the track, in the level's own space
        bool live = true;
    };
    engine::ObjectRef character;  // the character's root, a direct child of the level
    float ahead = 50.0f;
    float behind = 15.0f;
    std::vector<Entry> entries;

    void awake() override;   // the first window, before anything wakes up
    void update() override;  // follow the character

  private:
    void refresh();
};

}  // namespace content
