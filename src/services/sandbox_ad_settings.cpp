/*
 * Builds the default settings of the two ad networks and the simulated viewer as JSON. Two base
 * builders give the keys of full-screen and banner formats, and two more add each network's
 * payment keys on top. Once a network's formats are in place, their merged keys become the "*"
 * entry of its units.
 */
#include "services/sandbox_ad_settings.h"

namespace services {

using nlohmann::json;

namespace {

json format(double loadDelay, double duration, double skipAfter) {
    return {
        {"loadDelay", loadDelay},    {"fillRate", 1.0},        {"error", "noFill"},
        {"sequence", json::array()}, {"expiry", 3600.0},       {"showFailure", false},
        {"duration", duration},      {"skipAfter", skipAfter},
    };
}

json banner(double loadDelay) {
    // Banners have no countdown, close button or expiry, so those keys go and a reload interval
    // comes in.
    json f = format(loadDelay, 0.0, 0.0);
    f.erase("duration");
    f.erase("skipAfter");
    f.erase("expiry");
    f["refresh"] = 30.0;
    return f;
}

// Every key any format may have: what a unit's overrides are checked against.
json unit_template(const json& network) {
    json all = json::object();
    // Plain values such as initDelay are skipped. Where formats share a key, the one merged last
    // gives its value; the rest add their own, like refresh from banners and duration from
    // full-screen ads.
    for (auto it = network.begin(); it != network.end(); ++it)
        if (it->is_object() && it.key() != "units") all.update(*it);
    return all;
}

json admob_paid(json f, long micros) {
    f["paidMicros"] = micros;
    f["currency"] = "USD";
    return f;
}

json max_paid(json f, double revenue) {
    f["revenue"] = revenue;
    f["networkName"] = "AppLovin";
    f["waterfall"] = "Default Waterfall";
    return f;
}

}  // namespace

json AdMobDefaults() {
    json d = {
        {"initDelay", 0.3},
        {"banner", admob_paid(banner(0.5), 1000)},
        {"mrec", admob_paid(banner(0.6), 2000)},
        {"collapsible", admob_paid(banner(0.5), 1500)},
        {"interstitial", admob_paid(format(0.8, 5.0, 2.0), 8000)},
        {"rewarded", admob_paid(format(1.0, 6.0, 0.0), 12500)},
        {"appOpen", admob_paid(format(0.8, 4.0, 0.0), 5000)},
    };
    d["units"] = {{"*", unit_template(d)}};
    return d;
}

json MaxDefaults() {
    json d = {
        {"initDelay", 0.4},
        {"banner", max_paid(banner(0.5), 0.001)},
        {"interstitial", max_paid(format(0.8, 5.0, 2.0), 0.008)},
        {"rewarded", max_paid(format(1.0, 6.0, 0.0), 0.0125)},
    };
    d["units"] = {{"*", unit_template(d)}};
    return d;
}

json ViewerDefaults() {
    return {
        {"interstitial", "watch"}, {"rewarded", "watch"}, {"appOpen", "watch"},
        {"closeEarlyAfter", 1.0},  {"reaction", 0.5},
    };
}

}  // namespace services
