// consent_manager.h - the kit's one call for privacy consent, and its two answers.
//
//     ConsentManager::GatherConsent(TestAds, IsForFamily,
//         [](services::ConsentStatus status, std::string message) { ... enqueue ... });
//
// GatherConsent asks the consent service to update the consent information and, where the
// user's consent is required, loads and shows the consent form. The completion receives
// the current status and a message, on the consent service's thread: callers hand their
// real work to ThreadDispatcher. A call that arrives while a gathering is under way is
// dropped (its completion never runs) and GatherConsent answers false.
//
// While the form is up the game stands still: the time scale is set to 0 when it is shown
// and back to 1 when it is dismissed. Both writes are handed to the main thread through
// the dispatcher, in that order, before the caller's completion runs, so the time scale is
// only ever written on the main thread.
// IsFetching is atomic: set on the main thread, cleared on the service's thread after the
// caller's completion has run, on every path.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "services/consent_service.h"

class ConsentManager {
  public:
    using OnComplete = std::function<void(services::ConsentStatus status, std::string message)>;

    static inline std::atomic<bool> IsFetching{false};  // a gathering is under way
    // The studio's test device (32 upper-case hexadecimal digits), for debug consent.
    static inline std::string TestDeviceId = "6C5F0A3E9B1D47C2A8E4F0B7D3915E2A";

    //--------------------------------------------------------------------------------------
    // Answers (any thread)
    //--------------------------------------------------------------------------------------
    static bool ConsentStillRequired();    // the status is still Unknown
    static bool CanShowPersonalizedAds();  // the status is NotRequired
    static services::ConsentStatus Status();

    //--------------------------------------------------------------------------------------
    // Gathering (main thread)
    //--------------------------------------------------------------------------------------
    static bool GatherConsent(bool debugConsent, bool targetUnderAge, OnComplete onComplete);
    static void ShowConsentForm(std::shared_ptr<services::ConsentForm> consentForm,
                                OnComplete onComplete);
    static services::ConsentDebugSettings GetDebugSettings();
};
