// analytics_manager.h - the kit's analytics front: placement slot and custom events.
//
// Custom events travel through the main-thread dispatcher to AppMetrica, named after their
// type ("Extras", "GameData"), with a JSON parameter string nested from the list of strings:
//     {"LVL_3", "Lose"}   -> {"LVL_3":"Lose"}
//     {"a", "b", "c"}     -> {"a":{"b":"c"}}
//     {"x"}               -> "x"
// Quotes, backslashes and control characters inside the strings are escaped, so the
// document is always valid JSON; the game's own strings come out byte for byte.
#pragma once

#include <string>
#include <vector>

#include "monetization/ad_types.h"

class AnalyticsManager {
  public:
    // Placement of the full-screen ad being shown; every interstitial and rewarded show sets
    // it, revenue and placement reporting read it. Main thread.
    static inline std::string PlacementName;

    //--------------------------------------------------------------------------------------
    // Custom events
    //--------------------------------------------------------------------------------------
    // Any thread. An empty list reports nothing; otherwise the event is sent when the
    // dispatcher next drains (the JSON is built then, on the main thread).
    static void ReportCustomEvent(AnalyticsType type, std::vector<std::string> data);

    // The JSON parameter string for a non-empty list (see above); "" for an empty one.
    static std::string BuildEventJson(const std::vector<std::string>& data);
};
