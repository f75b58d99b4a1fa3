// app_open_adapter.h - lets app-open ads show at once while its scene is active.
//
// Before its first frame, except at the very first check after installation
// (AdConstants::ShowAppOpenAfterwards), it sets the AdMob adapter's ShowAppOpenOnLoad;
// when disabled it clears it again.
#pragma once

#include "engine/component.h"

class AppOpenAdapter : public engine::Component {
  public:
    void start() override;
    void on_disable() override;
};
