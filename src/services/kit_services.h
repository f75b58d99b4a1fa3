// kit_services.h - the stand-ins for consent, remote configuration and Firebase, together.
//
// One KitServices exists while the game runs (the app makes it before the engine, a test
// fixture makes its own); the kit reaches it as KitServices::Current(). Each service has a
// thread of its own on the sandbox clock; AdvanceTo(now) moves the clock and returns when
// every callback due by then has run, and DeliverMainThread() runs the remote
// configuration's completions (main thread, once per frame). The destructor stops the
// threads before the services they call into go away.
#pragma once

#include "services/consent_service.h"
#include "services/firebase_service.h"
#include "services/remote_config_service.h"
#include "services/service_thread.h"

namespace services {

class KitServices {
  public:
    KitServices();
    ~KitServices();
    KitServices(const KitServices&) = delete;
    KitServices& operator=(const KitServices&) = delete;

    static KitServices& Current();  // asserts that one exists
    static bool Exists();

    void AdvanceTo(double now);  // the sandbox clock, in seconds
    void DeliverMainThread();    // main thread, once per frame
    void SetOnline(bool online);

    ServiceThread consentThread, remoteConfigThread, firebaseThread;
    ConsentService consent{consentThread};
    RemoteConfigService remoteConfig{remoteConfigThread};
    FirebaseService firebase{firebaseThread};
};

}  // namespace services
