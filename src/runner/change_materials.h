// change_materials.h - swaps an obstacle part to its see-through materials.
#pragma once

#include <vector>

#include "engine/engine.h"

class ChangeMaterials : public engine::Component {
  public:
    engine::Ref<engine::MeshRenderer> meshRenderer;  // on the same object, taken at start
    std::vector<engine::MaterialPtr> mats;           // the see-through set

    void start() override;   // meshRenderer from the object
    void MakeTransparent();  // the renderer's materials become mats
};
