/*
 * Queues the reward grant, finding the facade only when the queued action runs.
 */
#include "monetization/ad_network_base.h"

#include "monetization/ads_manager.h"
#include "monetization/thread_dispatcher.h"

void AdNetworkBase::InvokeRewardOnMainThread() {
    ThreadDispatcher::Enqueue([] {
        if (AdsManager* ads = AdsManager::Instance()) ads->InvokeReward();
    });
}
