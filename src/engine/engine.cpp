#include "engine/engine.h"

#include "engine/check.h"

namespace engine {

namespace {

Engine* g_current = nullptr;

// Step 3 starts what was enabled since the last frame, and what those starts enabled in turn
// (a level built by a director's start), so nothing hears a trigger contact before its own
// start. A chain of starts that keeps enabling new components goes on next frame.
void run_all_starts(World& world) {
    constexpr int kRounds = 8;
    for (int round = 0; round < kRounds && (round == 0 || world.starts_pending()); ++round)
        world.run_starts();
}

}  // namespace

Engine::Engine(const Options& options) : random(options.seed) {
    // A second engine works on its own, but the shortcuts keep reaching the first one.
    ENGINE_CHECK(!g_current, "only one Engine at a time");
    if (!g_current) g_current = this;
    world.clock = &time;
    device.set_clock(&time.real_time);
    prefs_ = std::make_unique<PreferencesStore>(options.save_dir);
}

Engine::~Engine() {
    // Objects go first, while the engine is still current, so their hooks may use it.
    world.destroy_all();
    tweens.clear();
    prefs_.reset();
    if (g_current == this) g_current = nullptr;
}

Engine& Engine::current() {
    ENGINE_REQUIRE(g_current, "no Engine exists");
    return *g_current;
}

bool Engine::exists() {
    return g_current != nullptr;
}

void Engine::frame(float step) {
    time.advance(step);
    input.begin_frame();          // 1. input
    scenes.apply_pending(world);  // 2. scene replacement
    run_all_starts(world);        // 3. start
    physics.step(world, time);    // 4. physics and trigger contacts
    gestures.dispatch(input);     // 5. gestures and button clicks
    ui.handle_pointer(world, input);
    world.run_updates();          // 6. update
    routines.resume_ready(time);  // 7. routines
    tweens.advance(time);         // 8. tweens
    world.run_late_updates();     // 9. late update
    world.run_destroys(time);     // 10. deferred destruction
}

}  // namespace engine
