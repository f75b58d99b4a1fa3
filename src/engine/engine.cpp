#include "engine/engine.h"

#include <cassert>

namespace engine {

namespace {
Engine* g_current = nullptr;
}

Engine::Engine(const Options& options) : random(options.seed) {
    assert(!g_current && "only one Engine at a time");
    g_current = this;
    world.clock = &time;
    routines.set_clock(&time);
    device.set_clock(&time.real_time);
    prefs_ = std::make_unique<PreferencesStore>(options.save_dir);
}

Engine::~Engine() {
    // Objects go first, while the engine is still current, so their hooks may use it.
    world.destroy_all();
    tweens.clear();
    prefs_.reset();
    g_current = nullptr;
}

Engine& Engine::current() {
    assert(g_current && "no Engine exists");
    return *g_current;
}

bool Engine::exists() {
    return g_current != nullptr;
}

void Engine::frame(float step) {
    time.advance(step);
    input.begin_frame();          // 1. input
    scenes.apply_pending(world);  // 2. scene replacement
    world.run_starts();           // 3. start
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
