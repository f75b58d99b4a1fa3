#include "app/lifecycle.h"

#include <algorithm>

namespace app {

void Lifecycle::hold(Reason reason, bool on) {
    if (on)
        reasons_ |= reason;
    else
        reasons_ &= ~unsigned(reason);
}

void Lifecycle::away_for(double seconds, double now) {
    // A shorter visit does not cut a longer one: 10 s at 100, then 3 s at 102, still ends at 110.
    away_until_ = std::max(away_until_, now + seconds);
    hold(kTimed, true);
}

void Lifecycle::update(engine::Engine& engine, double real_time) {
    if ((reasons_ & kTimed) && real_time + 1e-9 >= away_until_) hold(kTimed, false);
    // Going away is a durability point of the store: the app may not come back.
    if (background() && !engine.in_background()) engine.prefs().save();
    engine.set_background(background());
}

}  // namespace app
