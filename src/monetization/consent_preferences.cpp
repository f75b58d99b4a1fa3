/*
 * Ties a settings screen to ConsentManager: the consent status decides the button's visibility,
 * and a press runs a new gathering whose completion travels back through ThreadDispatcher.
 */
#include "monetization/consent_preferences.h"

#include "engine/engine.h"
#include "monetization/ads_manager.h"
#include "monetization/consent_manager.h"
#include "monetization/monetization_logger.h"
#include "monetization/thread_dispatcher.h"
#include "services/services.h"

void ConsentPreferences::start() {
    ShowButton();
}

void ConsentPreferences::ShowButton() {
    engine::set_active(SettingsBtn, ConsentManager::Status() == services::ConsentStatus::Obtained);
}

void ConsentPreferences::OpenSettings() {
    if (ConsentManager::IsFetching.load()) {
        MonetizationLogger::Log("Consent is being gathered already");
        return;
    }
    engine::set_active(LoadingPanel, true);
    // Reset comes before GatherConsent, so the gathering starts without the old answer.
    if (services::Services* owner = services::Services::current()) owner->consent().Reset();
    const AdsManager* ads = AdsManager::Instance();
    // The completion can outlive this component, so it carries a Ref and tests it on the main
    // thread.
    const engine::Ref<ConsentPreferences> self(this);
    const bool started = ConsentManager::GatherConsent(
        ads && ads->TestAds, ads && ads->IsForFamily, [self](services::ConsentStatus, std::string) {
            ThreadDispatcher::Enqueue([self] {
                if (ConsentPreferences* p = self.get()) {
                    engine::set_active(p->LoadingPanel, false);
                    p->ShowButton();
                }
            });
        });
    // A refused gathering never runs the completion, so the panel is hidden here instead.
    if (!started) engine::set_active(LoadingPanel, false);
}
