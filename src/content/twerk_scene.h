// twerk_scene.h - the twerk battle scene (build index 3): stage, two fighters, the timing
// meter, the battle screens and the reward meter.
#pragma once

#include <vector>

#include "engine/engine.h"

namespace content {

// Enemy starting power per battle level ("TLevel"): the tuning's table.
const std::vector<float>& TwerkPowers();

void BuildTwerkScene(engine::World& world);

}  // namespace content
