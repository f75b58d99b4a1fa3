/*
 * Forwards the button press to the facade, or does nothing without one.
 */
#include "monetization/privacy_policy_btn.h"

#include "monetization/ads_manager.h"

void PrivacyPolicyBtn::VisitWebsite() {
    if (AdsManager* ads = AdsManager::Instance()) ads->VisitPrivacyPolicy();
}
