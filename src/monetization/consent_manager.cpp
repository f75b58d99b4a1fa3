/*
 * Runs one consent gathering at a time and answers questions about the resulting status.
 * GatherConsent() claims IsFetching, updates the consent information, loads a form only if the
 * status is Required, and passes it to ShowConsentForm(). The wrapped completion travels along
 * that chain, and the step that ends the gathering calls it, which also clears the flag.
 * AdsManager's start-up routines wait on that flag when another gathering is under way or during a
 * retry.
 */
#include "monetization/consent_manager.h"

#include <utility>

#include "engine/engine.h"
#include "monetization/monetization_logger.h"
#include "monetization/thread_dispatcher.h"
#include "services/services.h"

namespace {

// The consent service of this run; without the services' owner there is none, and the
// kit behaves as with a service that never answers.
services::ConsentService* consent() {
    services::Services* owner = services::Services::current();
    return owner ? &owner->consent() : nullptr;
}

void SetTimeScaleOnMainThread(float scale) {
    ThreadDispatcher::Enqueue([scale] {
        // The engine is checked when the queued call runs, since it may have gone after the call
        // was queued.
        if (engine::Engine::exists()) engine::time().time_scale = scale;
    });
}

}  // namespace

services::ConsentStatus ConsentManager::Status() {
    services::ConsentService* service = consent();
    return service ? service->GetConsentStatus() : services::ConsentStatus::Unknown;
}

bool ConsentManager::ConsentStillRequired() {
    // This also holds when there is no consent service, because Status() then reports Unknown.
    return Status() == services::ConsentStatus::Unknown;
}

bool ConsentManager::CanShowPersonalizedAds() {
    return Status() == services::ConsentStatus::NotRequired;
}

services::ConsentDebugSettings ConsentManager::GetDebugSettings() {
    services::ConsentDebugSettings settings;
    settings.DebugGeography = services::DebugGeography::Disabled;
    settings.TestDeviceHashedIds = {"SIMULATOR", TestDeviceId};
    return settings;
}

bool ConsentManager::GatherConsent(bool debugConsent, bool targetUnderAge, OnComplete onComplete) {
    MonetizationLogger::Log("GatherConsent");
    // The exchange tests and claims the flag in one step, so of two simultaneous callers just one
    // goes on. The other gets false and its completion is dropped, which Initialize_AdNetworks()
    // relies on.
    if (IsFetching.exchange(true)) return false;
    // Every path below runs the caller's completion first, then clears the flag.
    OnComplete done = [onComplete = std::move(onComplete)](services::ConsentStatus status,
                                                           std::string message) {
        // With the flag cleared last, a routine waiting on IsFetching goes on only after the
        // completion has returned.
        if (onComplete) onComplete(status, std::move(message));
        IsFetching.store(false);
    };
    MonetizationLogger::Log("isFetching");

    services::ConsentRequestParameters request;
    request.TagForUnderAgeOfConsent = targetUnderAge;
    if (debugConsent) request.ConsentDebugSettings = GetDebugSettings();

    services::ConsentService* service = consent();
    if (!service) return true;  // no service: the gathering never ends, as with no answer
    service->Update(request, [service, done](std::optional<services::FormError> error) {
        if (error) return done(Status(), error->Message);
        if (Status() != services::ConsentStatus::Required)
            return done(Status(), "Consent has already been gathered or not required.");
        service->LoadForm([done](std::shared_ptr<services::ConsentForm> form,
                                 std::optional<services::FormError> loadError) {
            // Without a form the gathering still ends through done, and a missing error is
            // reported as "unknown error".
            if (form) return ShowConsentForm(std::move(form), done);
            done(Status(), "Failed to load consent form with error: " +
                               (loadError ? loadError->Message : std::string("unknown error")));
        });
    });
    return true;
}

void ConsentManager::ShowConsentForm(std::shared_ptr<services::ConsentForm> consentForm,
                                     OnComplete onComplete) {
    services::ConsentService* service = consent();
    if (!service) return;
    // Game time stops while the form is up; the callback sets the scale to 1 on success and on
    // error alike.
    SetTimeScaleOnMainThread(0.0f);
    service->ShowForm(std::move(consentForm), [onComplete = std::move(onComplete)](
                                                  std::optional<services::FormError> error) {
        SetTimeScaleOnMainThread(1.0f);
        if (onComplete)
            onComplete(Status(), error ? "Failed to show consent form with error: " + error->Message
                                       : std::string("Consent showed successfully"));
    });
}
