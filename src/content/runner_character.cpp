// The runner character of every level: root with its volume and Player, the body, the rocket
// on its back and its effects.
#include <cmath>

#include "content/runner_motion.h"
#include "content/track_palette.h"
#include "content/track_pieces.h"
#include "engine/det_math.h"
#include "foundation/game_event.h"
#include "runner/fix_rotation.h"
#include "runner/player.h"

namespace content::track {

using engine::GameObject;
using engine::Mesh;
using engine::Vec3;
using engine::World;

// Builds the character as a tree under the given parent, wires its parts to each other and returns
// the root. The root holds the parts that must not tilt or hop with the model: the volume, the hit
// sparks and the confetti. The body below it carries the model, rocket, shadow and stars. Player
// and RunnerMotion share the animator, and RunnerMotion also reads Player's state each frame, so
// that link is made last, once Player exists.
GameObject& BuildCharacter(World& world, GameObject& parent, float startWeight) {
    const Palette& pal = palette();
    GameObject& root = MakeEmpty(world, parent, "Player");
    root.set_tag("Player");

    GameObject& body = MakeEmpty(world, root, "child");
    // The model first: the tube's roll turns the body's first child.
    GameObject& model = world.create("Body", &body);
    auto& skin = model.add_component<engine::SkinnedMeshRenderer>();
    // The skin list must not be empty, as front() needs a first element; Player gets the same list
    // below.
    skin.material = pal.skins.front();
    auto& animator = model.add_component<engine::Animator>();

    GameObject& rocket = world.create("myRocket", &body);
    rocket.set_local_position({0, 1.1f, -0.55f});
    MakeMesh(world, rocket, "rocketBody", Mesh::Cylinder, {0, 0, 0}, {0.45f, 0.55f, 0.45f},
             pal.rocket);
    MakeMesh(world, rocket, "rocketNose", Mesh::Cone, {0, 0.75f, 0}, {0.45f, 0.4f, 0.45f},
             pal.rocketNose);
    // Hangs under the rocket, so the flame goes wherever the rocket is moved.
    GameObject& gas = world.create("gasParticles", &rocket);
    gas.set_local_position({0, -0.8f, 0});
    auto& flame = gas.add_component<engine::ParticleSystem>();
    flame.loop = true;
    flame.color = {1.0f, 0.55f, 0.1f, 1.0f};
    // The flame is held back by switching its object off; the sparks and confetti stay active and
    // wait for a play() instead.
    gas.set_active(false);

    GameObject& shadow = MakeMesh(world, body, "shadow", Mesh::Cylinder, {0, 0.02f, 0},
                                  {1.0f, 0.01f, 1.0f}, pal.shadow);
    shadow.add_component<FixRotation>();

    GameObject& hit = world.create("hitObstaclePartcles", &root);
    hit.set_local_position({0, 1.2f, 0.6f});
    auto& sparks = hit.add_component<engine::ParticleSystem>();
    sparks.play_on_awake = false;
    sparks.color = {1.0f, 1.0f, 0.6f, 1.0f};
    sparks.lifetime = 0.6f;

    auto& volume = root.add_component<BodyVolume>();
    volume.is_trigger = true;
    volume.body = body;
    // Half the height of 2, so the volume spans 0 to 2 above the root's origin.
    volume.center = {0, 1.0f, 0};
    volume.size = {0.9f, 2.0f, 0.9f};

    // The daze's stars over the head, and the win's confetti (RunnerMotion plays both).
    GameObject& stars = MakeEmpty(world, body, "dazedStars", {0, 2.35f, 0});
    for (int k = 0; k < 3; ++k) {
        // Star k = 1 lands at about x = -0.275, z = 0.476, on a circle of radius 0.55 that
        // RunnerMotion spins about its upright axis.
        const float a = 2.0944f * float(k);  // a third of a turn apart
        MakeMesh(world, stars, "star", Mesh::Sphere,
                 {0.55f * engine::det::cos(a), 0, 0.55f * engine::det::sin(a)}, Vec3(0.24f),
                 pal.star);
    }
    // Sits on the model because it rewrites its own object's local pose every frame.
    auto& motion = model.add_component<content::RunnerMotion>();
    motion.animator = animator;
    motion.stars = stars;
    const engine::Vec4 confettiColours[] = {
        {1.0f, 0.35f, 0.55f, 1}, {1.0f, 0.85f, 0.2f, 1}, {0.3f, 0.65f, 1.0f, 1}};
    for (const engine::Vec4& colour : confettiColours) {
        GameObject& c = world.create("confetti", &root);
        c.set_local_position({0, 2.6f, 0});
        c.set_local_scale(Vec3(2.4f));
        auto& burst = c.add_component<engine::ParticleSystem>();
        burst.play_on_awake = false;
        burst.loop = true;  // it rains for as long as the dance lasts
        burst.color = colour;
        burst.lifetime = 1.6f;
        motion.confetti.emplace_back(burst);
    }

    auto& player = root.add_component<Player>();
    player.FinishLineEvent = GameEvents::Get("FinishLineEvent");
    player.hitObstaclePartcles = sparks;
    player.child = body;
    player.animator = animator;
    player.bodySkin = skin;
    player.PlatesMeshes = pal.skins;
    player.fatValue = startWeight;
    player.full_Image_0 = "FatIcon";
    player.full_Image_1 = "FatIconFull";
    // RunnerMotion moves this rocket aside at the dance, unless it is still somewhere under the
    // root.
    player.myRocket = rocket;
    player.gasParticles = gas;
    motion.player = player;
    return root;
}

}  // namespace content::track
