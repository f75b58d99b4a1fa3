// sandbox_ad_settings.h - the settings sections of the two sandbox ad networks and the viewer.
//
// "admob" and "max" have the same shape: the network's start-up delay, one entry per format
// and per-ad-unit overrides ("units": {"<ad unit id>": {any format keys}}):
//   initDelay     seconds until initialize completes
//   <format>      banner, mrec, collapsible, interstitial, rewarded, appOpen (MAX: banner,
//                 interstitial, rewarded), each with
//     loadDelay   seconds from a request to its answer
//     fillRate    0 … 1: the share of requests that fill (drawn with the run's seed)
//     error       the error of a request that does not fill: "noFill", "network",
//                 "internal" or "invalidRequest"
//     sequence    outcomes used up first, one per request: "fill" or one of the errors
//     expiry      seconds a loaded full-screen ad stays showable (0: for ever)
//     showFailure a show fails (the failed-to-show event) instead of opening
//     paidMicros, currency   AdMob's paid value per impression
//     revenue, networkName, waterfall   MAX's revenue event ("" waterfall: missing)
//     duration    seconds a full-screen ad runs (its countdown)
//     skipAfter   seconds before its close button works (-1: only at the end)
//     refresh     banners: seconds between automatic reloads (0: never)
// "viewer" is the simulated person in headless runs, per full-screen format: "watch" (to
// the end, then close), "closeEarly" (close after closeEarlyAfter seconds or as soon as
// the close button works), or "script" (nobody: a script or the bot taps CloseAd). In the
// window the person at the screen is the viewer.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace services {

nlohmann::json AdMobDefaults();
nlohmann::json MaxDefaults();
nlohmann::json ViewerDefaults();

}  // namespace services
