#include "monetization/rewarded_ad_adapter.h"

#include "monetization/ads_manager.h"

void RewardedAdAdapter::CallRewardedAd() {
    AdsManager* ads = AdsManager::Instance();
    if (!ads) return;  // no facade: the kit is not started in this run
    const engine::Ref<RewardedAdAdapter> self(this);
    ads->ShowRewarded(
        [self] {
            if (RewardedAdAdapter* adapter = self.get())
                for (const auto& f : adapter->OnRewardComplete)
                    if (f) f();
        },
        PlacementName);
}
