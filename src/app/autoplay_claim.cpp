// The bot on the reward meter: claim in the best zone, watch the ad (see autoplay.h).
#include <algorithm>
#include <cmath>

#include "app/autoplay.h"
#include "economy/pendulum_merge.h"
#include "economy/speed_meter.h"
#include "monetization/ad_constants.h"
#include "monetization/ads_manager.h"

namespace app {

namespace {

constexpr int kClaimPatienceFrames = 120;  // how long a claim may take to bring its ad
// The click lands two frames after the bot looks, and the pointer moves one frame's worth
// in between: claim only with that much room left inside the x5 zone.
constexpr float kZoneMargin = 20.0f;

// `aim`: pixels off the middle that the player goes for (0 for the careful player).
bool PointerInBestZone(engine::World& world, float aim) {
    SpeedMeter* meter = world.find_component<SpeedMeter>();
    if (!meter || !meter->Pointer) return false;
    auto* rect = meter->Pointer->get_component<engine::RectTransform>();
    if (!rect) return false;
    const float x = rect->anchored_position.x - aim;
    return SpeedMeter::CheckMultiple(x - kZoneMargin) == 5 &&
           SpeedMeter::CheckMultiple(x + kZoneMargin) == 5;
}

// An aim the sliding pointer reaches: within its limits, a little inside.
float Reachable(engine::World& world, float aim) {
    SpeedMeter* meter = world.find_component<SpeedMeter>();
    if (aim == 0.0f || !meter || !meter->Pointer) return aim;
    auto* slide = meter->Pointer->get_component<PendulumMerge>();
    if (!slide || slide->rightAngle - slide->leftAngle < 40.0f) return aim;
    return std::clamp(aim, slide->leftAngle + 20.0f, slide->rightAngle - 20.0f);
}

bool AdReady() {
    AdsManager* ads = AdsManager::Instance();
    return ads && AdConstants::InternetAvailable() && ads->HasAnyRewarded();
}

}  // namespace

bool Autoplay::PlayRewardScreen() {
    // The full-screen ad is up: watch it to the end, then close it.
    if (engine::GameObject* ad = FindUi(fullScreenAd_, "sandboxFullScreen")) {
        (void)ad;
        if (engine::GameObject* close = FindUi(closeAd_, "CloseAd")) {
            engine::GameObject* label = close->find_descendant("label");
            auto* text = label ? label->get_component<engine::Text>() : nullptr;
            if (text && text->text == "Close") Tap(*close);
        }
        return true;
    }
    if (claimFrames_ == 0) {
        if (!options_.claim && !AdReady()) return false;
        if (!rewardDecided_) {  // once a screen: watch this one, and where to stop the pointer
            rewardDecided_ = true;
            wantsAd_ = dice_.chance(options_.player.watchAds);
            meterAim_ = Reachable(engine_.world, dice_.spread(options_.player.meterError));
        }
        if (!wantsAd_) return false;
        engine::GameObject* claim = FindUi(claim2X_, "Claim2X");
        if (!claim) return false;
        if (PointerInBestZone(engine_.world, meterAim_)) {
            NoteChoice("claim");
            Tap(*claim);
            claimFrames_ = 1;
        }
        return true;
    }
    if (claimFrames_ < kClaimPatienceFrames) {
        ++claimFrames_;
        return true;
    }
    return false;
}

}  // namespace app
