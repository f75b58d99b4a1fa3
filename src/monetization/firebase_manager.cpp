/*
 * Starts Firebase's dependency check and leaves the revenue gate closed unless the check's answer
 * is Available.
 */
#include "monetization/firebase_manager.h"

#include "monetization/monetization_logger.h"
#include "services/services.h"

void FirebaseManager::Initialize() {
    // Closed before the check starts, so after a repeated Initialize() impressions are dropped
    // until the new answer.
    hasInitialized.store(false);
    InitFirebase();
}

void FirebaseManager::InitFirebase() {
    services::Services* owner = services::Services::current();
    if (!owner) return;  // no outside services in this run
    auto& firebase = owner->firebase();
    firebase.CheckAndFixDependenciesAsync([&firebase](services::DependencyStatus status) {
        if (status != services::DependencyStatus::Available) return;
        MonetizationLogger::Log("Enabling firebase Analytics");
        firebase.SetAnalyticsCollectionEnabled(true);
        hasInitialized.store(true);
    });
}
