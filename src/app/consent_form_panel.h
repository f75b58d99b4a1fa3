// consent_form_panel.h - the consent service's form on the screen.
//
// "consentForm" on the sandbox presenter's overlay: a shade that takes every touch, the
// form's text and two buttons, "Consent" and "DoNotConsent", which answer the form. It is
// shown exactly while the consent service has a form on screen. It does not send the app
// to the background: the kit stops the game behind it with the time scale.
#pragma once

#include "app/sandbox_presenter.h"

namespace app {

class ConsentFormPanel : public PresenterPanel {
  public:
    void build(engine::World& world, engine::GameObject& overlay) override;
    void sync(engine::Engine& engine, services::Services& services) override;

  private:
    void answer(bool consent);
    services::Services* services_ = nullptr;
    engine::ObjectRef form_;
};

}  // namespace app
