#include "engine/engine.h"

#include <utility>

#include "engine/check.h"

namespace engine {

namespace {

Engine* g_current = nullptr;

// Step 3 starts what was enabled since the last frame, and what those starts enabled in turn
// (a level built by a director's start), so nothing hears a trigger contact before its own
// start. A chain of starts that keeps enabling new components goes on next frame.
void run_all_starts(World& world) {
    constexpr int kRounds = 8;
    for (int round = 0; round < kRounds && world.starts_pending(); ++round) world.run_starts();
}

}  // namespace

Engine::Engine(const Options& options) : random(options.seed) {
    // A second engine works on its own, but the shortcuts keep reaching the first one.
    ENGINE_CHECK(!g_current, "only one Engine at a time");
    if (!g_current) g_current = this;
    world.clock = &time;
    routines.set_clock(&time);
    device.set_clock(&time.real_time);
    prefs_ = std::make_unique<PreferencesStore>(options.save_dir);
}

Engine::~Engine() {
    // Objects go first, while the engine is still current, so their hooks may use it.
    world.destroy_all();
    tweens.clear();
    for (auto& callback : std::exchange(at_shutdown_, {}))
        if (callback) callback();
    hooks_.clear();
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
    const float real_step = time.clamp_step(step);
    run_frame_hooks(time.real_time + real_step);  // 0. the outside world catches up
    time.advance(real_step, !background_);
    set_log_clock(time.time, time.real_time);
    input.begin_frame();  // 1. input
    if (background_) {    // the game stands still; only system overlays take the pointer
        ui.handle_pointer(world, input, true);
        prefs_->end_frame();
        return;
    }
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
    prefs_->end_frame();          // the frame's saved values go to the file as one unit
}

}  // namespace engine

namespace engine {

std::uint64_t Engine::add_frame_hook(FrameHook hook) {
    const std::uint64_t id = next_hook_++;
    hooks_.push_back({id, std::move(hook)});
    return id;
}

void Engine::remove_frame_hook(std::uint64_t id) {
    for (Hook& h : hooks_)
        if (h.id == id) h.hook = nullptr;  // dropped after the current run
}

void Engine::run_frame_hooks(double real_time) {
    if (hooks_.empty()) return;
    // Index loop: a hook may add another (it runs from the next frame on).
    const std::size_t n = hooks_.size();
    for (std::size_t i = 0; i < n; ++i)
        if (hooks_[i].hook) {
            FrameHook hook = hooks_[i].hook;  // a copy: the hook may remove itself
            hook(real_time);
        }
    std::erase_if(hooks_, [](const Hook& h) { return !h.hook; });
}

void Engine::set_background(bool background) {
    if (background == background_) return;
    background_ = background;
    // Leaving: focus goes, then the pause; coming back: the pause ends, then focus returns.
    world.for_each_live_component([&](Component& c) {
        if (background)
            c.on_application_focus(false);
        else
            c.on_application_pause(false);
    });
    world.for_each_live_component([&](Component& c) {
        if (background)
            c.on_application_pause(true);
        else
            c.on_application_focus(true);
    });
}

void Engine::at_shutdown(std::function<void()> callback) {
    at_shutdown_.push_back(std::move(callback));
}

}  // namespace engine
