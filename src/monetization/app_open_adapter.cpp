/*
 * Switches the AdMob adapter's show-on-load flag on at start and off on disable, and does nothing
 * when there is no AdsManager.
 */
#include "monetization/app_open_adapter.h"

#include "monetization/ad_constants.h"
#include "monetization/ads_manager.h"

void AppOpenAdapter::start() {
    if (!AdConstants::ShowAppOpenAfterwards()) return;
    if (AdsManager* ads = AdsManager::Instance()) ads->SetAppOpenAutoShow(true);
}

void AppOpenAdapter::on_disable() {
    if (AdsManager* ads = AdsManager::Instance()) ads->SetAppOpenAutoShow(false);
}
