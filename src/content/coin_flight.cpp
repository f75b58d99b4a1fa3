/*
 * Watches the saved cash and, when it rises, sends the idle coins from the middle of the screen to
 * the counter, which swells as they land. A coin object's active flag marks it as in use, and
 * flying_ holds the start and age of each coin under way.
 */
#include "content/coin_flight.h"

#include <algorithm>
#include <cmath>

#include "content/screen_projection.h"
#include "engine/det_math.h"
#include "foundation/saved_keys.h"

namespace content {

void CoinFlight::start() {
    // Starts from the cash already saved, so that only later gains launch coins.
    last_ = keys::Cash.get();
    if (counter) counter_size_ = counter->size;
    for (auto& c : coins)
        if (c) c->object().set_active(false);
}

// Gives the counter's centre in layout units from the canvas's bottom left, flipping y. It
// dereferences `counter`, so check that first.
engine::Vec2 CoinFlight::counter_at() const {
    const engine::Vec2 screen = engine::ui().screen_size;
    const engine::ScreenRect r = counter->screen_rect(screen);
    const engine::ScreenRect area = engine::canvas_area(screen);
    const float k = 1.0f / engine::canvas_scale(screen);
    return {(r.center().x - area.x) * k, (area.y + area.h - r.center().y) * k};
}

void CoinFlight::update() {
    const int cash = keys::Cash.get();
    const float dt = engine::time().real_delta;  // flies on while an ad holds the game's time
    if (cash > last_ && counter) {
        const engine::Vec2 middle = LayoutSize(engine::ui().screen_size) * 0.5f;
        int n = 0;
        for (auto& c : coins) {
            // Coins in flight are not reused: a second gain launches only those left, or none.
            if (!c || c->object().active_self()) continue;
            // A small ring of coins around the middle, each starting a little later.
            const float a = 2.399963f * float(n);  // the golden angle spreads them evenly
            const engine::Vec2 from =
                middle + engine::Vec2(engine::det::cos(a), engine::det::sin(a)) * 60.0f;
            c->anchored_position = from;
            c->object().set_active(true);
            // A negative age is a delay: coin n waits n * stagger seconds at its starting place.
            flying_.push_back({c, from, -stagger * float(n)});
            ++n;
        }
    }
    last_ = cash;

    // Worked out every frame, so the coins follow a counter that moves.
    const engine::Vec2 to = counter && !flying_.empty() ? counter_at() : engine::Vec2(0.0f);
    for (Flying& f : flying_) {
        f.age += dt;
        if (!f.coin || f.age < 0.0f) continue;
        const float k = std::min(f.age / flight, 1.0f);
        const float eased = k * k * (3.0f - 2.0f * k);
        // A curve up and across: the straight line, lifted in the middle.
        f.coin->anchored_position = f.from + (to - f.from) * eased +
                                    engine::Vec2(0, 80.0f * engine::det::sin(k * 3.14159f));
        if (k >= 1.0f) {
            f.coin->object().set_active(false);
            // Each landing restarts the swell: 35% larger, back to normal in 0.2 s.
            swell_ = 1.0f;
        }
    }
    std::erase_if(flying_,
                  [](const Flying& f) { return !f.coin || !f.coin->object().active_self(); });

    if (counter) {
        counter->size = counter_size_ * (1.0f + 0.35f * swell_);
        swell_ = std::max(0.0f, swell_ - dt / 0.2f);
    }
}

}  // namespace content
