// analytics_checks.h - what the real analytics services refuse, for their stand-ins.
//
// Each answers the first reason the service would refuse an event, or nothing when it takes
// it. The stand-ins write one warning line for such an event through the services' log
// ("[Sandbox Firebase] warning: the service refuses ...") and keep it in the analytics log
// all the same, so that what the game sent stays in view.
//   Firebase      event and parameter names: 1 to 40 characters, letters, digits and '_',
//                 starting with a letter, none of the prefixes "firebase_", "google_" and
//                 "ga_"; at most 25 parameters; string values at most 100 characters,
//                 numbers finite
//   AppMetrica    a name of 1 to 1000 characters; parameters a JSON object (or nothing)
//   GameAnalytics an error message of 1 to 8192 characters
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "services/firebase_service.h"

namespace services {

std::optional<std::string> FirebaseEventProblem(std::string_view name,
                                                const std::vector<FirebaseParameter>& parameters);
std::optional<std::string> AppMetricaEventProblem(std::string_view name, std::string_view json);
std::optional<std::string> GameAnalyticsErrorProblem(std::string_view message);

// The one warning line for a refused event of `service`, through the owner's log.
void WarnRefusedEvent(std::string_view service, std::string_view problem);

}  // namespace services
