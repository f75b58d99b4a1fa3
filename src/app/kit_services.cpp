#include "app/kit_services.h"

#include <fstream>
#include <sstream>

#include "app/consent_form_panel.h"
#include "services/sandbox_kit_settings.h"

namespace app {

bool load_sandbox_settings(const Options& o, services::SandboxSettings& settings,
                           std::string& error) {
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
    return services::CheckKitSettings(settings, error);
}

KitServices::KitServices(engine::Engine& engine, services::SandboxSettings settings,
                         std::uint64_t seed, bool windowed)
    : engine_(engine), services_(std::move(settings), seed), presenter_(services_, lifecycle_) {
    (void)windowed;
    services_.set_log_sink([](std::string_view line) { engine::log_info(line); });
    engine_.device.set_internet_reachable(services_.online());
    presenter_.add_panel(std::make_unique<ConsentFormPanel>());
    hook_ = engine_.add_frame_hook([this](double real_time) {
        services_.step(real_time, engine_.device.internet_reachable());
        presenter_.sync(engine_);
        lifecycle_.update(engine_, real_time);
    });
}

KitServices::~KitServices() {
    engine_.remove_frame_hook(hook_);
    services_.shutdown();
}

}  // namespace app
