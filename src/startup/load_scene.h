// load_scene.h - a loading screen: loads Scene_Name behind a spinner and shows loading ads.
//
// Each time it is enabled it asks the facade to hide all banners, rebuild the collapsible
// banner and show the MREC; before its first frame it starts loading Scene_Name in the
// background. The spinner (loadingImage) turns by -7.5 degrees about its own z every frame.
#pragma once

#include <string>

#include "engine/component.h"

class LoadSCene : public engine::Component {
  public:
    std::string Scene_Name = "01 GamePlay";
    engine::ObjectRef loadingImage;

    static constexpr float kDegreesPerFrame = -7.5f;

    void on_enable() override;
    void on_disable() override;
    void start() override;  // runs LoadScene()
    void update() override;
    engine::Routine LoadScene();
};
