/*
 * Builds two small worlds from code: a splash that loads the runner scene behind a progress bar,
 * and a showcase of five turning shapes above a ground plane. The builders create and wire the
 * objects; the two components here do the work that follows. BootLoader starts the load, holds
 * back its activation, feeds the bar from its progress and releases the scene at 0.9. Spinner
 * turns its object by the elapsed time.
 */
#include "content/stand_ins/stand_in_scenes.h"

#include <memory>
#include <string>

#include "content/build_list.h"
#include "content/widgets.h"
#include "content/wiring.h"
#include "engine/engine.h"
#include "foundation/saved_keys.h"

namespace content {

namespace {

using engine::GameObject;
using engine::Vec2;
using engine::Vec3;
using engine::Vec4;
using engine::World;
using namespace widgets;

GameObject& make_camera(World& world, Vec3 position, Vec3 euler_deg) {
    GameObject& cam = world.create("Main Camera");
    cam.set_tag("MainCamera");
    cam.set_local_position(position);
    cam.set_local_rotation(engine::euler(euler_deg));
    cam.add_component<engine::Camera>();
    return cam;
}

// Loads the runner in the background and lets it in once it has loaded.
class BootLoader : public engine::Component {
  public:
    engine::Ref<engine::Image> bar;

    void start() override {
        load_ = engine::scenes().load_async(kRunnerScene);
        // Held back at once, so the runner cannot take over before update has seen the progress
        // reach 0.9.
        if (load_) load_->allow_scene_activation = false;
    }
    void update() override {
        if (!load_) return;
        // 0.9 counts as full, so a progress of 0.45 fills half the bar. A missing bar skips only
        // this step; the release below still happens.
        if (auto* b = bar.get()) b->set_fill_amount(load_->progress() / 0.9f);
        if (load_->progress() >= 0.9f) load_->allow_scene_activation = true;
    }

  private:
    // Empty until start runs, and still empty if load_async returns nothing; update then does
    // nothing.
    std::shared_ptr<engine::AsyncLoad> load_;
};

// Turns its object about y, for the demo.
class Spinner : public engine::Component {
  public:
    float degrees_per_second = 45.0f;
    void update() override {
        // Scaling by the frame time keeps the speed independent of the frame rate: 45 degrees per
        // second over 0.02 s is a turn of 0.9 degrees.
        object().rotate_local({0, degrees_per_second * engine::time().delta, 0});
    }
};

}  // namespace

void BuildBootScene(World& world) {
    make_camera(world, {0, 1, -10}, {0, 0, 0});
    GameObject& canvas = make_canvas(world);
    make_image(world, canvas, "splash", kCentre, {0, 0}, {540, 960}, "RoundedPanel",
               {1.0f, 0.78f, 0.35f, 1});
    make_text(world, canvas, "title", kCentre, {0, 180}, {500, 102.4}, "TUMMY TREK", 64);
    make_image(world, canvas, "loadingBarBack", kCentre, {0, -300}, {400, 30}, "RoundedPanel",
               {0.2f, 0.2f, 0.2f, 1});
    // Has the place and size of the back made just before it, so the dark back shows where the bar
    // is not yet filled.
    auto& bar = make_image(world, canvas, "loadingBar", kCentre, {0, -300}, {400, 30},
                           "RoundedPanel", {0.3f, 0.85f, 0.35f, 1});
    bar.filled = true;
    bar.set_fill_amount(0);
    GameObject& loader = world.create("BootLoader");
    auto& boot = loader.add_component<BootLoader>();
    boot.bar = bar;
    CheckWiring("BootLoader", {{"bar", boot.bar}});
}

void BuildDemoScene(World& world) {
    make_camera(world, {0, 4, -10}, {20, 0, 0});
    engine::render_settings().skybox = engine::make_material("sky", {1, 1, 1, 1});
    engine::render_settings().skybox->main_texture = "Sky_Day";
    const engine::Mesh shapes[] = {engine::Mesh::Box, engine::Mesh::Sphere, engine::Mesh::Capsule,
                                   engine::Mesh::Cylinder, engine::Mesh::Cone};
    // The bound must match the length of shapes, which is indexed by i.
    for (int i = 0; i < 5; ++i) {
        GameObject& o = world.create("shape " + std::to_string(i));
        // Centres the row on x = 0: i = 0 gives -4.4, i = 2 gives 0 and i = 4 gives 4.4.
        o.set_local_position({float(i) * 2.2f - 4.4f, 1, 0});
        auto& mesh = o.add_component<engine::MeshRenderer>();
        mesh.mesh = shapes[i];
        mesh.set_material(
            engine::make_material("shape", {0.2f + 0.15f * i, 0.5f, 1.0f - 0.15f * i, 1}));
        o.add_component<Spinner>().degrees_per_second = 30.0f + 15.0f * i;
    }
    GameObject& ground = world.create("ground");
    ground.add_component<engine::MeshRenderer>().set_material(
        engine::make_material("ground", {0.4f, 0.8f, 0.4f, 1}));
    ground.get_component<engine::MeshRenderer>()->mesh = engine::Mesh::Plane;
    ground.add_component<engine::PlaneCollider>();
    GameObject& canvas = make_canvas(world);
    make_text(world, canvas, "levelText", kCentre, {0, 400}, {500, 89.6}, "DEMO", 56);
    make_button(world, canvas, "Quit", kCentre, {0, -380}, {260, 90}, "RoundedPanel",
                {0.95f, 0.45f, 0.3f, 1}, "QUIT", 40, [] { engine::device().quit(); });
}

}  // namespace content
