/*
 * Builds the sandbox settings from the command line and runs the simulated services beside the
 * engine. Settings are layered, checked and clamped before a KitServices takes them over; its
 * constructor copies the device section onto the engine and adds a frame hook that does the work
 * from then on. The hook steps the services first, so the panels draw this frame's ad state and
 * the lifecycle sees any hold they place. Changes during a run go to a separate copy of the
 * settings and reach only the engine's device.
 */
#include "app/kit_services.h"

#include <fstream>
#include <sstream>

#include "app/consent_form_panel.h"
#include "app/sandbox_ad_panel.h"
#include "services/sandbox_admob.h"
#include "services/sandbox_kit_settings.h"
#include "services/sandbox_max.h"

namespace app {

namespace {

// The phone of the "device" section, onto the engine's stand-ins.
void apply_device(const nlohmann::json& device, engine::Device& to) {
    // A missing "online" or "limitAdTracking" falls back to a fixed value, while missing memory,
    // id and language keep what the device already has.
    to.set_internet_reachable(device.value("online", true));
    to.system_memory_mb = device.value("memoryMB", to.system_memory_mb);
    // The word "none" stands for a failed lookup: the flag is set and the id emptied, so the word
    // itself never becomes an id.
    const std::string id = device.value("advertisingId", to.advertising_id);
    to.advertising_id_lookup_fails = id == "none";
    to.advertising_id = id == "none" ? "" : id;
    to.limit_ad_tracking = device.value("limitAdTracking", false);
    to.system_language = device.value("language", to.system_language);
}

}  // namespace

bool load_sandbox_settings(const Options& o, services::SandboxSettings& settings,
                           std::string& error) {
    // Set first, so that the file and then the assignments can override it; the last writer of a
    // path wins.
    if (!o.headless)
        for (const char* format : {"interstitial", "rewarded", "appOpen"})
            settings.set(std::string("viewer.") + format, "script", error);
    if (!o.sandbox_file.empty()) {
        std::ifstream in(o.sandbox_file);
        if (!in) {
            error = "--sandbox " + o.sandbox_file.string() + ": cannot open the file";
            return false;
        }
        std::stringstream text;
        text << in.rdbuf();
        if (!settings.apply_text(text.str(), error)) {
            error = "--sandbox " + o.sandbox_file.string() + ": " + error;
            return false;
        }
    }
    for (const std::string& assignment : o.sandbox_sets)
        if (!settings.set(assignment, error)) return false;
    // Checked only once every layer is in, since a later assignment may replace a value from the
    // file. After a false return, settings may already hold the earlier layers.
    if (!services::CheckKitSettings(settings, error)) return false;
    const auto clamped = settings.clamp_durations(kLongestSandboxSeconds);
    if (!clamped.empty()) {
        std::string names;
        for (const std::string& path : clamped) names += (names.empty() ? "" : ", ") + path;
        engine::report("sandbox setting" + std::string(clamped.size() > 1 ? "s " : " ") + names +
                       (clamped.size() > 1 ? " are" : " is") + " longer than " +
                       std::to_string(int(kLongestSandboxSeconds)) + " s; taken as " +
                       std::to_string(int(kLongestSandboxSeconds)) + " s");
    }
    return true;
}

KitServices::KitServices(engine::Engine& engine, services::SandboxSettings settings,
                         std::uint64_t seed)
    : engine_(engine), services_(std::move(settings), seed), presenter_(services_, lifecycle_) {
    // The settings were moved into services_, so the device section is read back from there below.
    services_.set_log_sink([](std::string_view line) {
        engine::log_tagged(engine::LogLevel::Info, "services", line);
    });
    apply_device(services_.settings().section("device"), engine_.device);
    presenter_.add_panel(std::make_unique<SandboxAdPanel>());
    presenter_.add_panel(std::make_unique<ConsentFormPanel>());
    hook_ = engine_.add_frame_hook([this](double real_time) {
        services_.step(real_time, engine_.device.internet_reachable());
        presenter_.sync(engine_);
        // Masking out kFullScreen (1) leaves the other reasons: an ad alone gives 0, not away; an
        // ad with the window unfocused is 3, which leaves 2, away.
        lifecycle_.update(engine_, real_time);
        // The SDK's notifier follows the app's process: leaving for another app, not the
        // ad's own screen covering the game.
        const bool away = (lifecycle_.reasons() & ~unsigned(Lifecycle::kFullScreen)) != 0;
        // The notifier is told of changes only, not of the state in each frame.
        if (away != was_background_) {
            was_background_ = away;
            services_.admob().app_state_changed(was_background_
                                                    ? services::admob::AppState::Background
                                                    : services::admob::AppState::Foreground);
        }
    });
}

// The next mode is worked out from AdMob's alone and given to both networks, so they agree after a
// press even if they differed before.
void KitServices::cycle_fill() {
    const services::FillMode next = SandboxAdPanel::NextFill(services_.admob().core().fill_mode());
    services_.admob().core().set_fill_mode(next);
    services_.max().core().set_fill_mode(next);
}

bool KitServices::set_during_run(std::string_view assignment, std::string& error) {
    if (assignment.rfind("device.", 0) != 0) {
        error =
            "only the device's settings change during a run; the others are read when the "
            "services start (--sandbox-set)";
        return false;
    }
    // Copied from the starting settings on the first change and kept, so successive changes add
    // up. A refused assignment returns before the engine's device is touched.
    if (!device_now_) device_now_ = services_.settings();
    if (!device_now_->set(assignment, error)) return false;
    apply_device(device_now_->section("device"), engine_.device);
    return true;
}

KitServices::~KitServices() {
    // The hook captures this and steps the services, so it has to go before they shut down.
    engine_.remove_frame_hook(hook_);
    services_.shutdown();
}

}  // namespace app
