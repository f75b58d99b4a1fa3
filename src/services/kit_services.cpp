/*
 * Owns three simulated services, each paired with a thread of its own, and publishes the one live
 * instance through a file-level pointer. Constructing a second instance, or asking for the current
 * one when none exists, aborts the process.
 */
#include "services/kit_services.h"

#include <cassert>
#include <cstdio>
#include <cstdlib>

namespace services {

namespace {
KitServices* g_current = nullptr;
}

KitServices::KitServices() {
    if (g_current) {
        std::fprintf(stderr, "services: a second KitServices while one exists\n");
        std::abort();
    }
    g_current = this;
}

KitServices::~KitServices() {
    // Members are destroyed in reverse order, services before threads, so jobs must have ended by
    // here.
    consentThread.Stop();
    remoteConfigThread.Stop();
    firebaseThread.Stop();
    g_current = nullptr;
}

KitServices& KitServices::Current() {
    if (!g_current) {
        std::fprintf(stderr, "services: the kit's services are used before they exist\n");
        std::abort();
    }
    return *g_current;
}

bool KitServices::Exists() {
    return g_current != nullptr;
}

void KitServices::AdvanceTo(double now) {
    consentThread.AdvanceTo(now);
    remoteConfigThread.AdvanceTo(now);
    firebaseThread.AdvanceTo(now);
}

void KitServices::DeliverMainThread() {
    remoteConfig.DeliverCompleted();
}

void KitServices::SetOnline(bool online) {
    consent.SetOnline(online);
    remoteConfig.SetOnline(online);
}

}  // namespace services
