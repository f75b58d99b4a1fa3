// sandbox_presenter.h - what the sandbox services put on the screen, as scene objects.
//
// On a phone an SDK draws its ads (and forms) over the game by itself. Here the presenter
// does it: it keeps one persistent overlay canvas, "SandboxPresenter" (a system overlay, on
// top of every game screen, surviving scene loads), and its panels follow the services'
// state every frame, in the frame hook after the services have stepped. Because they are
// scene objects they show in --dump-scene, scripts can tap their buttons by name and wait
// for them with when-shown, and the front end draws them like any screen.
//
// A panel that holds the screen (a full-screen ad, a form) sends the app to the background
// while it is up (Lifecycle::kFullScreen): no game frame runs behind it, only real time
// and the overlay's buttons.
//
// Adding a panel: derive from PresenterPanel, build its objects under the overlay in
// build(), follow the service in sync(), and add it with add_panel().
#pragma once

#include <memory>
#include <vector>

#include "app/lifecycle.h"
#include "engine/engine.h"

namespace services {
class Services;
}

namespace app {

class PresenterPanel {
  public:
    virtual ~PresenterPanel() = default;
    virtual void build(engine::World& world, engine::GameObject& overlay) = 0;    // once
    virtual void sync(engine::Engine& engine, services::Services& services) = 0;  // each frame
    virtual bool holds_screen() const { return false; }  // up now: the app is in the background
};

class SandboxPresenter {
  public:
    static constexpr int kSortOrder = 1000;  // above every game canvas

    SandboxPresenter(services::Services& services, Lifecycle& lifecycle);
    void add_panel(std::unique_ptr<PresenterPanel> panel);
    void sync(engine::Engine& engine);  // the frame hook, after the services stepped
    engine::GameObject* overlay() const { return overlay_.get(); }

  private:
    services::Services& services_;
    Lifecycle& lifecycle_;
    std::vector<std::unique_ptr<PresenterPanel>> panels_;
    std::vector<bool> built_;
    engine::ObjectRef overlay_;
};

}  // namespace app
