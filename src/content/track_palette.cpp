/*
 * Creates the shared materials once and offers two factory functions that put objects into a
 * level. Builders take a material from palette() and pass it to MakeMesh, or group several meshes
 * under an object from MakeEmpty. Because the materials are shared, changing one through its
 * pointer would recolour whatever uses it.
 */
#include "content/track_palette.h"

namespace content::track {

namespace {

using engine::make_material;
using engine::Vec4;

Palette make_palette() {
    Palette p;
    p.ground = make_material("Ground", {0.84f, 0.81f, 0.74f, 1});
    p.groundEdge = make_material("GroundEdge", {0.62f, 0.58f, 0.52f, 1});
    p.water = make_material("Water", {0.22f, 0.5f, 0.85f, 1});
    p.foodPlus = make_material("FoodPlus", {1.0f, 0.52f, 0.08f, 1});
    p.foodMinus = make_material("FoodMinus", {0.22f, 0.8f, 0.28f, 1});
    // Throughout this function the true flag goes with an alpha below 1, so a colour that is made
    // translucent needs both.
    p.gatePlus = make_material("GatePlus", {1.0f, 0.55f, 0.1f, 0.55f}, true);
    p.gateMinus = make_material("GateMinus", {0.2f, 0.82f, 0.3f, 0.55f}, true);
    p.solid = make_material("SolidWall", {0.28f, 0.3f, 0.36f, 1});
    p.stone = make_material("StoneWall", {0.72f, 0.34f, 0.24f, 1});
    p.glass = make_material("GlassWall", {0.62f, 0.88f, 1.0f, 0.5f}, true);
    p.wood = make_material("WoodenBox", {0.62f, 0.42f, 0.2f, 1});
    // The colours of the four walls above with a lower alpha. The obstacle builder pairs each with
    // its wall and hands it to ChangeMaterials, so recolour a wall in both places.
    p.solidSeeThrough = make_material("SolidWallSeeThrough", {0.28f, 0.3f, 0.36f, 0.25f}, true);
    p.stoneSeeThrough = make_material("StoneWallSeeThrough", {0.72f, 0.34f, 0.24f, 0.25f}, true);
    p.glassSeeThrough = make_material("GlassWallSeeThrough", {0.62f, 0.88f, 1.0f, 0.2f}, true);
    p.woodSeeThrough = make_material("WoodenBoxSeeThrough", {0.62f, 0.42f, 0.2f, 0.25f}, true);
    p.beam = make_material("Beam", {0.6f, 0.3f, 0.85f, 1});
    p.tube = make_material("Tube", {0.12f, 0.7f, 0.74f, 0.35f}, true);
    p.lane = make_material("Lane", {0.1f, 0.55f, 0.6f, 1});
    p.pad = make_material("JumpPad", {1.0f, 0.3f, 0.65f, 1});
    p.takeOff = make_material("TakeOff", {1.0f, 0.85f, 0.2f, 1});
    p.finishLine = make_material("FinishLine", {1.0f, 1.0f, 1.0f, 1});
    p.battleLine = make_material("BattleLine", {0.95f, 0.35f, 0.9f, 1});
    p.mergeLine = make_material("MergeLine", {0.35f, 0.5f, 1.0f, 1});
    p.rocket = make_material("Rocket", {0.9f, 0.14f, 0.14f, 1});
    p.rocketNose = make_material("RocketNose", {0.95f, 0.95f, 0.95f, 1});
    p.landing = make_material("LandingPlace", {1.0f, 0.8f, 0.2f, 1});
    p.stage = make_material("Stage", {0.55f, 0.2f, 0.6f, 1});
    p.shadow = make_material("Shadow", {0.0f, 0.0f, 0.0f, 0.3f}, true);
    p.tree = make_material("Tree", {0.2f, 0.6f, 0.25f, 1});
    p.trunk = make_material("Trunk", {0.45f, 0.3f, 0.15f, 1});
    p.house = make_material("House", {0.95f, 0.9f, 0.8f, 1});
    p.roof = make_material("Roof", {0.75f, 0.25f, 0.2f, 1});
    p.rock = make_material("Rock", {0.55f, 0.55f, 0.58f, 1});
    p.sign = make_material("Sign", {1.0f, 0.95f, 0.4f, 1});
    p.star = make_material("Star", {1.0f, 0.9f, 0.15f, 1});
    const Vec4 skins[] = {
        {1.0f, 0.8f, 0.62f, 1},  {0.95f, 0.35f, 0.45f, 1}, {0.35f, 0.6f, 1.0f, 1},
        {0.4f, 0.85f, 0.45f, 1}, {0.7f, 0.45f, 0.95f, 1},  {1.0f, 0.75f, 0.2f, 1},
        {0.2f, 0.2f, 0.25f, 1},  {0.98f, 0.98f, 0.98f, 1}, {0.55f, 0.35f, 0.2f, 1}};
    // The count is written out: skins, this loop and the avatars list below have to grow together,
    // since both vectors are indexed by skin.
    for (int i = 0; i < 9; ++i)
        p.skins.push_back(make_material("Skin_" + std::to_string(i), skins[i]));
    // Avatar names carry the skin's colour word, which the front end paints them in.
    p.avatars = {"Avatar_Peach", "Avatar_Rose",  "Avatar_Blue",  "Avatar_Green", "Avatar_Violet",
                 "Avatar_Gold",  "Avatar_Black", "Avatar_White", "Avatar_Brown"};
    return p;
}

}  // namespace

// The local static is filled on the first call and lives until the program ends, so references
// into it stay valid between levels.
const Palette& palette() {
    static const Palette p = make_palette();
    return p;
}

// The mesh is centred on position, so a box that should stand on y 0 needs half its height as y.
// Children would inherit the scale, so composite objects hang their meshes side by side under an
// empty one.
engine::GameObject& MakeMesh(engine::World& world, engine::GameObject& parent, std::string name,
                             engine::Mesh shape, engine::Vec3 position, engine::Vec3 scale,
                             const engine::MaterialPtr& material) {
    engine::GameObject& o = world.create(std::move(name), &parent);
    o.set_local_position(position);
    o.set_local_scale(scale);
    auto& r = o.add_component<engine::MeshRenderer>();
    r.mesh = shape;
    r.set_material(material);
    return o;
}

// Leaves the scale alone, so it can serve as the parent of several parts without stretching them.
engine::GameObject& MakeEmpty(engine::World& world, engine::GameObject& parent, std::string name,
                              engine::Vec3 position) {
    engine::GameObject& o = world.create(std::move(name), &parent);
    o.set_local_position(position);
    return o;
}

}  // namespace content::track
