// The bot's way through the start: the privacy policy and the consent form.
#include "app/autoplay.h"

namespace app {

namespace {

// The object named `name` when it is shown, else nullptr.
engine::GameObject* Shown(engine::Engine& engine, const char* name) {
    engine::GameObject* o = engine.world.find(name);
    return o && o->active_in_hierarchy() ? o : nullptr;
}

}  // namespace

bool Autoplay::play_startup() {
    // The consent form lies over every screen; a careful player reads it and consents.
    if (Shown(engine_, "consentForm")) {
        if (engine::GameObject* consent = Shown(engine_, "Consent")) {
            if (held_) release();
            tap(*consent);
            return true;
        }
    }
    // The start screen's policy panel (first launch) and the kit splash's.
    for (const char* accept : {"ConsentAccepted", "Accept"}) {
        if (engine::GameObject* button = Shown(engine_, accept)) {
            tap(*button);
            return true;
        }
    }
    return false;
}

}  // namespace app
