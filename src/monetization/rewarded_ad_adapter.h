// rewarded_ad_adapter.h - a button that plays a rewarded ad and fires a scene event on reward.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/component.h"

class RewardedAdAdapter : public engine::Component {
  public:
    std::string PlacementName;                            // the analytics placement
    std::vector<std::function<void()>> OnRewardComplete;  // fired in order on reward

    void CallRewardedAd();
};
