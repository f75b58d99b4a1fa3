// kit_services.h - the app's outside services: their owner, wired to the engine.
//
// Made by app::run after the engine and gone before it. Holds the services owner
// (services/services.h), the lifecycle (why the app is in the background) and the sandbox
// presenter, and adds one frame hook that, before every frame,
//   1. steps the services to the frame's real time, with the device's reachability,
//   2. lets the presenter follow them (it may send the app to the background),
//   3. puts the engine in the background state the lifecycle asks for, and tells the AdMob
//      network's app-state notifier when the app leaves or comes back (a switch to another
//      app, not a full-screen ad over the game, as with the SDK's process-wide notifier).
// The "device" settings are the engine's device stand-ins (memory, advertising id, language,
// reachability at start); they are applied when it is made.
// The destructor removes the hook and shuts the services down (see services.h for the
// order), while the engine still exists.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "app/command_line.h"
#include "app/lifecycle.h"
#include "app/sandbox_presenter.h"
#include "engine/engine.h"
#include "services/sandbox_settings.h"
#include "services/services.h"

namespace app {

// The sandbox settings from --sandbox and --sandbox-set, over the defaults; false and a
// one-line reason on error. In the window the person at the screen closes the full-screen
// ads, so there the simulated viewer is "script" unless the settings say otherwise. A viewer
// word that closes nothing is refused; a duration past kLongestSandboxSeconds is taken as that,
// with one line.
inline constexpr double kLongestSandboxSeconds = 3600.0;
bool load_sandbox_settings(const Options& options, services::SandboxSettings& settings,
                           std::string& error);

class KitServices {
  public:
    KitServices(engine::Engine& engine, services::SandboxSettings settings, std::uint64_t seed);
    ~KitServices();
    KitServices(const KitServices&) = delete;
    KitServices& operator=(const KitServices&) = delete;

    services::Services& services() { return services_; }
    Lifecycle& lifecycle() { return lifecycle_; }
    SandboxPresenter& presenter() { return presenter_; }

    void cycle_fill();  // the F key: both networks' fill override, to the next mode
    // A script's "sandbox PATH=JSON" during the run: the device's settings change at once;
    // the others are read when the services start, so they are refused here (with why).
    bool set_during_run(std::string_view assignment, std::string& error);

  private:
    engine::Engine& engine_;
    services::Services services_;
    Lifecycle lifecycle_;
    SandboxPresenter presenter_;
    std::uint64_t hook_ = 0;
    std::optional<services::SandboxSettings> device_now_;  // the settings as a run changed them
    bool was_background_ = false;  // away from the app, as the notifier last said
};

}  // namespace app
