// scene_parts.h - pieces that several scene builders share: the screen palette, the ad
// facade's object, the reward multiplier screen, button and event wiring.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/engine.h"

class SpeedMeter;

namespace content::parts {

//------------------------------------------------------------------------------------------
// Colours (one palette for every screen)
//------------------------------------------------------------------------------------------
namespace palette {
using engine::Vec4;
constexpr Vec4 kClear{1, 1, 1, 0};
constexpr Vec4 kWhite{1, 1, 1, 1};
constexpr Vec4 kShadow{0.1f, 0.1f, 0.2f, 0.55f};
constexpr Vec4 kPanel{0.16f, 0.18f, 0.32f, 0.92f};
constexpr Vec4 kGreen{0.3f, 0.8f, 0.35f, 1};
constexpr Vec4 kOrange{1.0f, 0.6f, 0.2f, 1};
constexpr Vec4 kPink{1.0f, 0.45f, 0.6f, 1};
constexpr Vec4 kYellow{1.0f, 0.85f, 0.25f, 1};
constexpr Vec4 kBlue{0.3f, 0.6f, 1.0f, 1};
constexpr Vec4 kGrey{0.55f, 0.58f, 0.65f, 1};
constexpr Vec4 kInk{0.12f, 0.09f, 0.22f, 1};         // dark text on light ground
constexpr Vec4 kDeepGreen{0.16f, 0.55f, 0.24f, 1};  // a green that white text reads on
constexpr Vec4 kSky{0.55f, 0.8f, 1.0f, 1};
}  // namespace palette

//------------------------------------------------------------------------------------------
// Builders
//------------------------------------------------------------------------------------------
// The ad facade with both network adapters (every scene has one; the first one persists).
void BuildAds(engine::World& world);
// The reward multiplier screen on `canvas`, hidden, raising the four shared reward events.
SpeedMeter& BuildSpeedMeter(engine::World& world, engine::GameObject& canvas);
// A button of a result panel: its name (the operation it calls), label and action.
struct ResultButton {
    std::string name, label;
    std::function<void()> on_click;
};
// A result panel filling `canvas`: a shade, a title and its buttons side by side, hidden
// while the reward meter offers its choice.
engine::ObjectRef BuildResultScreen(engine::World& world, engine::GameObject& canvas,
                                    std::string name, std::string title, engine::Vec4 title_color,
                                    std::vector<ResultButton> buttons);
// A multiplier bar with its zones (those of SpeedMeter::CheckMultiple) on `parent` at `at`;
// returns its sliding "Pointer", which carries a PendulumMerge.
engine::ObjectRef BuildRewardBar(engine::World& world, engine::GameObject& parent, engine::Vec2 at);
// A world object `name` at `at` with a particle effect that waits to be played.
engine::ParticleSystem& BuildEffect(engine::World& world, const char* name, engine::Vec3 at,
                                    engine::Vec4 color, float lifetime, bool loop = false);
// The HUD's texts: "levelText" at the top, and "mainCashText" in the coin panel top right.
struct Hud {
    engine::Text& levelText;
    engine::Text& mainCashText;
};
Hud BuildHud(engine::World& world, engine::GameObject& canvas);

//------------------------------------------------------------------------------------------
// Wiring
//------------------------------------------------------------------------------------------
// A button action that calls `operation` on `target` while it is alive.
template <class T>
std::function<void()> call(engine::Ref<T> target, void (T::*operation)()) {
    return engine::bind_weak(target, operation);
}

// A listener on `o` of the shared game event named `event`, running `response`.
void Listen(engine::GameObject& o, const char* event, std::function<void()> response);

}  // namespace content::parts
