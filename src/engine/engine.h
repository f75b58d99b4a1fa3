// engine.h - the engine: every subsystem, and the frame.
//
// One Engine exists at a time; components reach its parts through the shortcuts below
// (time(), input(), prefs(), ...). Engine::frame() is the whole frame, in this order:
//   0. hooks       the outside world catches up: frame hooks run with the real time this
//                  frame reaches (the sandbox services deliver what is due; the app's
//                  sandbox presenter follows them and may send the app to the background)
//   1. input       latch the pointer events fed since the last frame
//   2. scenes      a scene whose activation was allowed replaces the current one
//   3. start       of every component enabled since the last frame, and of those that these
//                  starts enable (a level built by a start): no trigger contact before start
//   4. physics     bodies move; trigger volumes that began touching report their contact
//   5. gestures    drag reports (finger down with its movement, finger lifted); button clicks
//   6. update      of every enabled component, in creation order
//   7. routines    resume those whose wait is over
//   8. tweens      advance (game time unless marked real time)
//   9. late_update (rotation fixers, the kit's main-thread dispatcher drain)
//  10. destroy     deferred and delayed destruction; then the frame's writes to the
//                  preferences go to the store's writer as one unit (background frames too)
//  11. draw        front end only, after frame() returns
// The clocks advance before step 1 (see time.h).
//
// Background (the app is not in front: a full-screen ad, a minimised or unfocused window):
// no frame of the game runs and game time stands still; real time goes on. A background
// frame runs only the hooks (0), the input latch (1) and the pointer for system overlays
// (Canvas::system_overlay), so an ad's close button works while the game stands still.
// set_background tells every live component (on_application_focus / on_application_pause,
// see component.h) at once, in creation order.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "engine/animator.h"
#include "engine/audio.h"
#include "engine/check.h"
#include "engine/component.h"
#include "engine/data_files.h"
#include "engine/device.h"
#include "engine/input.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/physics.h"
#include "engine/prefs_store.h"
#include "engine/random.h"
#include "engine/render.h"
#include "engine/resources.h"
#include "engine/routine.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "engine/tween.h"
#include "engine/ui.h"
#include "engine/world.h"

namespace engine {

class Engine {
  public:
    struct Options {
        std::filesystem::path save_dir;  // where the preferences store lives
        std::uint64_t seed = 1;          // every random draw
    };
    explicit Engine(const Options& options);
    Engine(const Engine&) = delete;
    Engine& operator=(const Engine&) = delete;
    ~Engine();

    static Engine& current();  // checks that one exists (check.h)
    static bool exists();

    void frame(float step);  // one whole frame (steps 0 … 10), or a background frame

    //--------------------------------------------------------------------------------------
    // Frame hooks (step 0) and the background state
    //--------------------------------------------------------------------------------------
    using FrameHook = std::function<void(double real_time)>;
    std::uint64_t add_frame_hook(FrameHook hook);  // run in the order added; returns its id
    void remove_frame_hook(std::uint64_t id);      // safe inside a hook
    void set_background(bool background);          // notifies components when it changes
    bool in_background() const { return background_; }
    // Run once when the engine goes, after its objects (the kit drops its queued actions).
    void at_shutdown(std::function<void()> callback);

    Time time;
    Input input;
    Gestures gestures;
    Physics physics;
    Ui ui;
    Device device;
    Random random;
    AudioQueue audio;
    RenderSettings render_settings;
    Resources resources;
    SceneManager scenes;
    RoutineScheduler routines;
    TweenSystem tweens;
    World world;                            // after the systems it calls into
    std::unique_ptr<DataFiles> data_files;  // null: plain files (see data_files.h)
    PreferencesStore& prefs() { return *prefs_; }

  private:
    void run_frame_hooks(double real_time);
    struct Hook {
        std::uint64_t id;
        FrameHook hook;
    };
    std::unique_ptr<PreferencesStore> prefs_;
    std::vector<Hook> hooks_;
    std::uint64_t next_hook_ = 1;
    bool background_ = false;
    std::vector<std::function<void()>> at_shutdown_;
};

//------------------------------------------------------------------------------------------
// Shortcuts to the current engine's parts
//------------------------------------------------------------------------------------------
inline Engine& engine() {
    return Engine::current();
}
inline Time& time() {
    return Engine::current().time;
}
inline Input& input() {
    return Engine::current().input;
}
inline Gestures& gestures() {
    return Engine::current().gestures;
}
inline Physics& physics() {
    return Engine::current().physics;
}
inline Ui& ui() {
    return Engine::current().ui;
}
inline Device& device() {
    return Engine::current().device;
}
inline Random& random() {
    return Engine::current().random;
}
inline AudioQueue& audio() {
    return Engine::current().audio;
}
inline RenderSettings& render_settings() {
    return Engine::current().render_settings;
}
inline Resources& resources() {
    return Engine::current().resources;
}
inline SceneManager& scenes() {
    return Engine::current().scenes;
}
inline RoutineScheduler& routines() {
    return Engine::current().routines;
}
inline TweenSystem& tweens() {
    return Engine::current().tweens;
}
inline World& world() {
    return Engine::current().world;
}
inline PreferencesStore& prefs() {
    return Engine::current().prefs();
}

}  // namespace engine
