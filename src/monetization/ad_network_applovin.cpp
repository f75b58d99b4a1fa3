#include "monetization/ad_network_applovin.h"

void AdNetworkAppLovin::Initialize() {}

bool AdNetworkAppLovin::HasInterstitial(bool /*doRequest*/) {
    return false;
}

bool AdNetworkAppLovin::HasRewarded(bool /*doRequest*/) {
    return false;
}
