// lifecycle.h - why the app is in the background, and the engine's state following it.
//
// Several things send the app to the background at once: a full-screen ad or form on the
// screen (the sandbox presenter), the window losing focus or being minimised, the B key
// and the script action "background S" (a timed visit elsewhere, in real seconds). The app
// is in the background while any of them holds; update() puts the engine in that state
// (engine::Engine::set_background) when it changes, and marks a durability point of the store
// (PrefsStore::save) as the app goes away. The window's reasons include the system's own
// "going to the background" (a phone's app lifecycle, through the front end).
#pragma once

#include "engine/engine.h"

namespace app {

class Lifecycle {
  public:
    enum Reason : unsigned { kFullScreen = 1, kWindow = 2, kTimed = 4 };

    void hold(Reason reason, bool on);          // a reason starts or ends
    void away_for(double seconds, double now);  // timed visit elsewhere, from real time now
    void update(engine::Engine& engine, double real_time);  // frame hook: the engine follows
    bool background() const { return reasons_ != 0; }
    unsigned reasons() const { return reasons_; }

  private:
    unsigned reasons_ = 0;
    double away_until_ = -1.0;  // real time the timed visit ends
};

}  // namespace app
