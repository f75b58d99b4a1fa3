#include "monetization/ad_network_admob.h"

void AdNetworkAdmob::Initialize() {}

bool AdNetworkAdmob::HasInterstitial(bool /*doRequest*/) {
    return false;
}

bool AdNetworkAdmob::HasRewarded(bool /*doRequest*/) {
    return false;
}
