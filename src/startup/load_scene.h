// load_scene.h - a loading screen: loads Scene_Name behind a spinner and shows loading ads.
//
// Each time it is enabled it asks the facade to hide all banners, rebuild the collapsible
// banner and show the MREC; when it is disabled (its scene is left) it hides that MREC and
// that collapsible banner again, so they never follow into the next scene or come back with
// the banners an app-open ad resumes. Before its first frame it starts loading Scene_Name in
// the background. The spinner (loadingImage) turns by -7.5 degrees about its own z every frame.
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
