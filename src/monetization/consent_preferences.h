// consent_preferences.h - the privacy options button of a settings screen.
//
// The button (SettingsBtn) is shown exactly when consent has been obtained. Pressing it
// (OpenSettings) shows LoadingPanel, resets the stored consent and gathers consent again,
// so the form comes back where consent is required; when the gathering ends the panel is
// hidden and the button re-checked, on the main thread. While another gathering is under
// way the press does nothing, so the panel never waits for a completion that will not come.
#pragma once

#include "engine/component.h"

class ConsentPreferences : public engine::Component {
  public:
    engine::ObjectRef LoadingPanel;  // shown while consent is gathered again
    engine::ObjectRef SettingsBtn;   // the privacy options button

    void start() override;  // ShowButton()
    void ShowButton();      // active exactly when the status is Obtained
    void OpenSettings();    // the button's press handler
};
