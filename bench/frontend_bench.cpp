// The desktop front end: frames drawn per second at 540 x 960 (under Xvfb that is Mesa's
// software GL), and the slowest frame. A scene of about 300 meshes with a canvas of screens
// on top, and the real runner scene, on desktop OpenGL (argument 0) and OpenGL ES (1).
// Skipped when no window opens.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/frontend/frontend.h"
#include "bench_dir.h"
#include "content/build_list.h"
#include "engine/engine.h"

#ifndef TT_DATA_DIR
// Used when the build sets no path; being relative, it is looked up from the working directory.
#define TT_DATA_DIR "data"
#endif

namespace {

using engine::GameObject;
using engine::Vec2;
using engine::Vec3;
using engine::Vec4;

std::filesystem::path bench_dir() {
    return bench::temp_dir("bench");
}

// Returns null with a reason in `why` when DISPLAY is unset or empty, before the front end is
// tried; otherwise the result and the reason come from Frontend::open.
std::unique_ptr<app::Frontend> open_window(std::string& why, bool gles) {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) {
        why = "no display";
        return nullptr;
    }
    app::FrontendOptions options;
    // With vsync on, the frame rate would be held to the display's refresh rate and would not show
    // the cost of drawing.
    options.vsync = false;
    options.audio = false;
    options.gles = gles;
    return app::Frontend::open(options, why);
}

// A track of 300 shapes ahead of the camera, a character, a burst, and a canvas with a
// label, a bar, icons and buttons.
void build_busy_scene(engine::World& world) {
    GameObject& cam = world.create("Main Camera");
    cam.set_tag("MainCamera");
    cam.set_local_position({0, 4, -8});
    cam.set_local_rotation(engine::euler(18, 0, 0));
    cam.add_component<engine::Camera>();
    engine::render_settings().skybox = engine::make_material("sky", Vec4(1));
    engine::render_settings().skybox->main_texture = "Sky_Day";
    const engine::Mesh shapes[] = {engine::Mesh::Box, engine::Mesh::Sphere, engine::Mesh::Capsule,
                                   engine::Mesh::Cylinder, engine::Mesh::Cone};
    for (int i = 0; i < 300; ++i) {
        GameObject& o = world.create("piece");
        // Five columns from x = -3.2 to 3.2 and, by integer division, 60 rows 2 units apart: piece
        // 7 lands at x = 0, z = 2, and the last, 299, at x = 3.2, z = 118.
        o.set_local_position({float(i % 5) * 1.6f - 3.2f, 0.5f, float(i / 5) * 2.0f});
        auto& r = o.add_component<engine::MeshRenderer>();
        // The index is the column number, so each column holds a single shape; the modulus must
        // not exceed the size of shapes.
        r.mesh = shapes[i % 5];
        // Every tenth piece is half transparent, 30 in all. A multiple of ten is also a multiple
        // of five, so these are all boxes in the leftmost column. Red stays within 0.3 to 0.9 and
        // blue within 0.5 to 0.9; piece 10 gets red 0.6, blue 0.9 and alpha 0.5.
        r.set_material(
            engine::make_material("m",
                                  {0.3f + 0.1f * float(i % 7), 0.6f, 0.9f - 0.1f * float(i % 5),
                                   i % 10 == 0 ? 0.5f : 1.0f},
                                  i % 10 == 0));
    }
    GameObject& body = world.create("Body");
    body.add_component<engine::SkinnedMeshRenderer>().set_blend_shape_weight(1, 40);
    // Looping keeps particles in the picture however many frames the benchmark decides to run.
    world.create("burst").add_component<engine::ParticleSystem>().loop = true;

    GameObject& canvas = world.create("Canvas");
    canvas.add_component<engine::Canvas>();
    canvas.add_component<engine::RectTransform>().stretch();
    // Makes a child of the canvas with its rectangle set and hands it back, so that the caller can
    // add the visible component to it.
    auto widget = [&](Vec2 at, Vec2 size) -> GameObject& {
        GameObject& o = world.create("widget", &canvas);
        auto& rt = o.add_component<engine::RectTransform>();
        rt.anchored_position = at;
        rt.size = size;
        return o;
    };
    auto& level = widget({0, 380}, {500, 90}).add_component<engine::Text>();
    level.text = "LEVEL 12";
    level.font_size = 64;
    auto& bar = widget({0, 300}, {400, 30}).add_component<engine::Image>();
    bar.filled = true;
    bar.set_fill_amount(0.6f);
    const char* icons[] = {"Icon_Settings", "Coin", "Icon_SoundOn", "Icon_Shop",
                           "Indicator_Ass_Cur"};
    for (int i = 0; i < 5; ++i)
        widget({-200.0f + 100.0f * float(i), 440}, {70, 70}).add_component<engine::Image>().sprite =
            icons[i];
    // Buttons at y = -200, -310 and -420: 90 high at a spacing of 110, they leave gaps of 20.
    for (int i = 0; i < 3; ++i) {
        GameObject& b = widget({0, -200.0f - 110.0f * float(i)}, {300, 90});
        b.add_component<engine::Image>().color = {0.3f, 0.8f, 0.4f, 1};
        b.add_component<engine::Button>();
        auto& label = b.add_component<engine::Text>();
        label.text = "CLAIM";
        label.font_size = 40;
    }
}

// Times input, simulation and drawing together as one frame. No frame is run beforehand, so the
// worst time also takes in whatever the first frame has to set up.
void run_frames(benchmark::State& state, engine::Engine& eng, app::Frontend& window) {
    double worst = 0.0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        window.pump(eng);
        eng.frame(1.0f / 60.0f);
        window.draw(eng);
        worst = std::max(
            worst, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    // As a rate, the count is divided by the measured time, which is wall time because both
    // benchmarks ask for UseRealTime.
    state.counters["fps"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["worst_ms"] = worst * 1000.0;
}

// Opens the window, lets `build` lay out the scene, then draws frames.
template <class Build>
void draw_scene(benchmark::State& state, Build build) {
    std::string why;
    auto window = open_window(why, state.range(0) != 0);
    if (!window) {
        state.SkipWithError("no display");
        return;
    }
    // Declared after the window, so it is destroyed first, while the window still exists.
    engine::Engine eng({bench_dir(), 1});
    // Runs ahead of the timed loop, so laying out the scene does not count towards the frame rate.
    build(eng);
    run_frames(state, eng, *window);
}

void BM_DrawBusyScene(benchmark::State& state) {
    draw_scene(state, [](engine::Engine& eng) { build_busy_scene(eng.world); });
}
BENCHMARK(BM_DrawBusyScene)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DrawRunnerScene(benchmark::State& state) {
    draw_scene(state, [](engine::Engine& eng) {
        // The list has to be registered first, since load_now asks for one of its scenes.
        content::RegisterBuildList(eng, TT_DATA_DIR);
        eng.scenes.load_now(eng.world, content::kRunnerScene);
    });
}
BENCHMARK(BM_DrawRunnerScene)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
