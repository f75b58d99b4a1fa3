// async_operation_progress_example.h - the game's start screen.
//
// When created: with the policy not yet accepted ("accept" = 0) only the policy panel
// (privacyPolicy) is shown and the accept button continues; otherwise the splash shows, the
// monetization kit starts and Scene_Name loads in the background behind the loading bar
// (m_Text), its activation held until loading has finished (progress 0.9).
// Before the first frame it sets the frame-rate target to 60 and reserves the tween pool.
// The accept button acts once: a second press starts no second load and no second kit.
#pragma once

#include <memory>
#include <string>

#include "engine/component.h"
#include "engine/scene.h"
#include "engine/ui.h"

class AsyncOperationProgressExample : public engine::Component {
  public:
    std::string Scene_Name = "GamePlay";
    std::string Policy_Link = "https://tummytrek.example.com/privacy-policy";
    engine::ObjectRef privacyPolicy;  // buttons ConsentAccepted and OpenPrivacyPolicy
    engine::ObjectRef splash;
    engine::Ref<engine::Image> m_Text;  // the loading bar

    static constexpr int kTargetFrameRate = 60;
    static constexpr int kTweenCapacity = 3195;
    static constexpr int kSequenceCapacity = 1950;

    void awake() override;  // "when created"
    void start() override;  // frame-rate target, tween reserve
    void ConsentAccepted();
    void OpenPrivacyPolicy();
    void LoadButton();
    engine::Routine LoadScene();

  private:
    bool loading_ = false;      // the kit and the load have been started
    bool loadStarted_ = false;  // the background load has begun (LoadButton too)
};
