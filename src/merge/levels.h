// levels.h - one merge level's enemy army: its unit templates, placed in list order.
#pragma once

#include <vector>

#include "engine/engine.h"

struct Levels {
    std::vector<engine::PrefabPtr> Enemies;
};
