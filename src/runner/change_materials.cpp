#include "runner/change_materials.h"

void ChangeMaterials::start() {
    meshRenderer = get_component<engine::MeshRenderer>();
}

void ChangeMaterials::MakeTransparent() {
    // Asked before the first frame (the renderer is taken at start): look it up now.
    if (!meshRenderer) meshRenderer = get_component<engine::MeshRenderer>();
    if (meshRenderer) meshRenderer->materials = mats;
}
