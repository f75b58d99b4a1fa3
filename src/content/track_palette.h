// track_palette.h - the materials and small helpers the level builders share.
//
// Meshes are the front end's primitives centred on their object: a box is 1 x 1 x 1, a
// sphere 1 across, a cylinder or capsule 1 across and 2 high, a cone 1 high;
// materials are shared by every level built in the run and never changed after creation.
#pragma once

#include <string>
#include <vector>

#include "engine/engine.h"

namespace content::track {

struct Palette {
    engine::MaterialPtr ground, groundEdge, water;
    engine::MaterialPtr foodPlus, foodMinus, gatePlus, gateMinus;
    engine::MaterialPtr solid, stone, glass, wood;
    engine::MaterialPtr solidSeeThrough, stoneSeeThrough, glassSeeThrough, woodSeeThrough;
    engine::MaterialPtr beam, tube, lane, pad, takeOff;
    engine::MaterialPtr finishLine, battleLine, mergeLine, rocket, rocketNose, landing, stage;
    engine::MaterialPtr shadow, tree, trunk, house, roof, rock, sign, star;
    std::vector<engine::MaterialPtr> skins;  // 9 skin colours, by skin index
    std::vector<std::string> avatars;        // the skins' avatar pictures, same order
};
const Palette& palette();

// A mesh object of `shape` at local `position`, scaled to `scale`, drawn with `material`.
engine::GameObject& MakeMesh(engine::World& world, engine::GameObject& parent, std::string name,
                             engine::Mesh shape, engine::Vec3 position, engine::Vec3 scale,
                             const engine::MaterialPtr& material);

// An empty object at local `position`.
engine::GameObject& MakeEmpty(engine::World& world, engine::GameObject& parent, std::string name,
                              engine::Vec3 position = engine::Vec3(0.0f));

}  // namespace content::track
