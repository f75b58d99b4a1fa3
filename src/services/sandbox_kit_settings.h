// sandbox_kit_settings.h - the settings sections of consent, remote configuration, Firebase.
//
// "consent":
//   region          "notRequired" (default), "required" or "unknown": whether the user's
//                   region needs consent, or the service cannot tell (the status stays
//                   Unknown after a successful update)
//   update          "success", "error" or "noAnswer": how the consent-information update
//                   answers; updateDelay seconds (0.3)
//   formLoad        "success", "error" or "noAnswer"; formLoadDelay seconds (0.2)
//   formShow        "success" or "error"
//   viewer          headless: "none" (a person, a script or the bot taps Consent or
//                   DoNotConsent), "consent" or "doNotConsent" after viewerDelay seconds (1)
// "remoteConfig":
//   fetch           "success", "failed", "pending" or "noAnswer"; fetchDelay seconds (0.5)
//   values          {"AdsSettings": "<any string>"}: what a successful fetch serves
// "firebase":
//   dependencies    "available" or "unavailable"; checkDelay seconds (0.2)
// "threads":
//   callbacks       "deterministic" (default: every callback runs while the driver waits, in
//                   a fixed order) or "concurrent" (on the services' threads beside the
//                   game's frame, as on a phone; see sandbox_clock.h)
// Offline (device reachability) fails consent updates and remote fetches.
#pragma once

#include <nlohmann/json.hpp>
#include <string>

#include "services/consent_service.h"
#include "services/firebase_service.h"
#include "services/remote_config_service.h"

namespace services {

class SandboxSettings;

nlohmann::json ConsentDefaults();
nlohmann::json RemoteConfigDefaults();
nlohmann::json FirebaseDefaults();
nlohmann::json ThreadsDefaults();

// The sections read into the services' settings; false and a one-line reason when a value
// is not one of its words.
bool ReadConsentSettings(const nlohmann::json& section, ConsentSandboxSettings& out,
                         std::string& error);
bool ReadRemoteConfigSettings(const nlohmann::json& section, RemoteConfigSandboxSettings& out,
                              std::string& error);
bool ReadFirebaseSettings(const nlohmann::json& section, FirebaseSandboxSettings& out,
                          std::string& error);
// The simulated viewer's words for each format ("watch", "closeEarly", "script").
bool CheckViewerSettings(const nlohmann::json& section, std::string& error);
// "threads.callbacks": "deterministic" (false) or "concurrent" (true), see sandbox_clock.h.
bool ReadConcurrentCallbacks(const nlohmann::json& section, bool& out, std::string& error);
// The viewer, the three kit services' sections and the callbacks' threads.
bool CheckKitSettings(const SandboxSettings& settings, std::string& error);

}  // namespace services
