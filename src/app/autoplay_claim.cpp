// The bot on the reward meter: claim in the best zone, watch the ad (see autoplay.h).
#include <cmath>

#include "app/autoplay.h"
#include "economy/speed_meter.h"
#include "monetization/ad_constants.h"
#include "monetization/ads_manager.h"

namespace app {

namespace {

constexpr int kClaimPatienceFrames = 120;  // how long a claim may take to bring its ad
// The click lands two frames after the bot looks, and the pointer moves one frame's worth
// in between: claim only with that much room left inside the x5 zone.
constexpr float kZoneMargin = 20.0f;

bool PointerInBestZone(engine::World& world) {
    SpeedMeter* meter = world.find_component<SpeedMeter>();
    if (!meter || !meter->Pointer) return false;
    auto* rect = meter->Pointer->get_component<engine::RectTransform>();
    if (!rect) return false;
    const float x = rect->anchored_position.x;
    return SpeedMeter::CheckMultiple(x - kZoneMargin) == 5 &&
           SpeedMeter::CheckMultiple(x + kZoneMargin) == 5;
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
        engine::GameObject* claim = FindUi(claim2X_, "Claim2X");
        if (!claim) return false;
        if (PointerInBestZone(engine_.world)) {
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
