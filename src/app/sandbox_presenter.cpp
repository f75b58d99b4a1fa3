/*
 * Each sync makes the overlay canvas if there is none, builds the panels not yet built, lets each
 * follow the services, then tells the lifecycle whether one of them holds the screen.
 */
#include "app/sandbox_presenter.h"

#include "services/services.h"

namespace app {

SandboxPresenter::SandboxPresenter(services::Services& services, Lifecycle& lifecycle)
    : services_(services), lifecycle_(lifecycle) {}

void SandboxPresenter::add_panel(std::unique_ptr<PresenterPanel> panel) {
    panels_.push_back(std::move(panel));
    built_.push_back(false);
}

void SandboxPresenter::sync(engine::Engine& engine) {
    if (!overlay_) {
        engine::GameObject& root = engine.world.create("SandboxPresenter");
        auto& canvas = root.add_component<engine::Canvas>();
        canvas.sort_order = kSortOrder;
        canvas.system_overlay = true;
        root.add_component<engine::RectTransform>().stretch();
        engine.world.dont_destroy_on_load(root);
        overlay_ = root;
        // A new overlay has no panel objects under it, so every panel must be built again.
        built_.assign(panels_.size(), false);
    }
    bool holds = false;
    for (std::size_t i = 0; i < panels_.size(); ++i) {
        if (!built_[i]) {
            panels_[i]->build(engine.world, *overlay_);
            built_[i] = true;
        }
        panels_[i]->sync(engine, services_);
        // Asked after the panel's sync, so the answer fits this frame's state.
        holds = holds || panels_[i]->holds_screen();
    }
    lifecycle_.hold(Lifecycle::kFullScreen, holds);
}

}  // namespace app
