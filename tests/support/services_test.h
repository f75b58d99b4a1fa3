// services_test.h - a fresh engine and a fresh owner of the outside services, wired as the
// app wires them: before each frame the services step to the frame's real time.
//
// The owner comes after the engine and goes before it, so every service thread is joined
// while the engine exists; each test starts from fresh services (no reset list).
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "services/sandbox_settings.h"
#include "services/services.h"
#include "support/test_engine.h"

namespace testing_support {

// The defaults with these "PATH=JSON" assignments over them; a bad one fails the test.
inline services::SandboxSettings sandbox_settings(const std::vector<std::string>& sets) {
    services::SandboxSettings settings;
    std::string error;
    for (const std::string& s : sets) EXPECT_TRUE(settings.set(s, error)) << s << ": " << error;
    return settings;
}

class ServicesTest : public EngineTest {
  protected:
    ServicesTest() : ServicesTest(services::SandboxSettings{}) {}
    explicit ServicesTest(services::SandboxSettings settings)
        : services_(std::make_unique<services::Services>(std::move(settings))) {
        on_engine_started_ = [this](engine::Engine& e) { wire(e); };
        wire(eng());
    }
    ~ServicesTest() override {
        eng().remove_frame_hook(hook_);
        services_.reset();
    }

    services::Services& svc() { return *services_; }

    // Replaces the services with fresh ones built from `settings` (the engine stays).
    void restart_services(services::SandboxSettings settings) {
        eng().remove_frame_hook(hook_);
        services_.reset();
        services_ = std::make_unique<services::Services>(std::move(settings));
        wire(eng());
    }

  private:
    void wire(engine::Engine& e) {
        hook_ = e.add_frame_hook([this, &e](double real_time) {
            services_->step(real_time, e.device.internet_reachable());
        });
    }

    std::unique_ptr<services::Services> services_;
    std::uint64_t hook_ = 0;
};

}  // namespace testing_support
