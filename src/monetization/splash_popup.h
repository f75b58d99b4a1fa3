// splash_popup.h - the kit's own splash: the policy panel once, then a timed loading bar.
//
// Before its first frame: with the policy accepted ("PrivacyPolicy") it goes straight to
// OnPolicyAccepted(); otherwise it shows PolicyPanel. OnPolicyAccepted() starts loading
// LevelToLoadIndex in the background, swaps the panels and starts the kit. The bar is a
// clock: it fills over LoadingDuration seconds, then the loaded scene is let in.
// Accepting twice starts one load and one kit.
#pragma once

#include "engine/component.h"
#include "engine/ui.h"

class SplashPopup : public engine::Component {
  public:
    engine::ObjectRef PolicyPanel;
    engine::ObjectRef LoadingPanel;
    engine::Ref<engine::Image> LoadingBar;
    float LoadingDuration = 7.0f;
    int LevelToLoadIndex = -1;  // the build index of the first game scene (set by the builder)

    void start() override;
    void Accept();        // the accept button
    void VisitWebsite();  // the policy link button
    void OnPolicyAccepted();
    engine::Routine LoadNextLevel();

  private:
    bool accepted_ = false;
};
