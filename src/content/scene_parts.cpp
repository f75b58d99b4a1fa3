/*
 * Builds the pieces a scene is put together from: the ad manager's object with its no-internet
 * pop-up, the HUD, result panels, the reward meter, a bare reward bar, particle effects and event
 * listeners. Each builder creates its objects under the given world or parent and returns what the
 * caller has to wire up, if anything. MeterBar is shared by the full meter and the bare bar, so
 * both show the same zones. Result panels and meter are tied together at run time: RewardFirst
 * finds the meter in the world and keeps a panel's buttons hidden while the meter is open.
 */
#include "content/scene_parts.h"

#include <array>
#include <string>

#include "content/coin_flight.h"
#include "content/kit_config.h"
#include "content/widgets.h"
#include "content/wiring.h"
#include "economy/pendulum_merge.h"
#include "economy/speed_meter.h"
#include "foundation/game_event.h"
#include "monetization/ad_network_admob.h"
#include "monetization/ad_network_applovin.h"
#include "monetization/ads_manager.h"
#include "monetization/fetch_ads_remote_settings.h"
#include "monetization/no_internet_popup.h"

namespace content::parts {

namespace {

using engine::GameObject;
using engine::Vec2;
using engine::Vec4;
using engine::World;
using namespace widgets;

namespace kit {  // the facade's no-internet pop-up
constexpr Vec2 popupSize{440, 320};
}  // namespace kit

namespace hud {  // always on top of the panels: the top row, level label between the corners
// Shifted 16 to the left to clear the cash panel: on a screen 540 wide the label covers x 138 to
// 370 and the panel starts at 372.
constexpr Vec2 levelTextAt{-16, -50}, levelTextSize{232, 56};  // "LEVEL 30" fits
constexpr float levelTextFont = 42;
constexpr Vec2 cashAt{-88, -50}, cashSize{160, 56};
// Inside the panel the coin ends at x -34 and the text box starts at -30, so a larger coin would
// run into the number.
constexpr Vec2 coinAt{-54, 0}, coinSize{40, 40};
constexpr Vec2 cashTextAt{22, 0}, cashTextSize{104, 50};
constexpr float cashFont = 34;
constexpr int flyingCoins = 8;
}  // namespace hud

namespace result {  // win and lose panels (the reward meter lies over their middle)
// The title's lower edge is at 235 above the centre, 25 over the reward meter, whose upper edge is
// at 210.
constexpr Vec2 titleAt{0, 300}, titleSize{500, 130};  // two lines of it
constexpr float titleFont = 58;
constexpr Vec2 buttonAt{0, -400}, buttonSize{220, 70};
// Wider than a button by 30, which is the gap between two. Two buttons reach 235 from the middle,
// within the screen's 270; three would reach 360.
constexpr float buttonStep = 250;  // between the middles of buttons side by side
constexpr float buttonFont = 30;
}  // namespace result

namespace meter {  // reward meter (mainScreen), centred
constexpr Vec2 screenAt{0, -20}, screenSize{500, 460};
constexpr Vec2 barAt{0, 110}, barSize{480, 56};
// Half the bar's width to either side, so the pointer's travel ends at the bar's edges. Bar size,
// slide limits and zones have to change together.
constexpr float slideLeft = -240, slideRight = 240;
constexpr float speed = 80;  // x moveSpeed x 5 = 400 units a second: 1.2 s a sweep
// The pointer's lower edge is at 24 and the bar's upper edge at 28, so its tip dips 4 units into
// the zones.
constexpr Vec2 pointerAt{0, 44}, pointerSize{34, 40};
constexpr Vec2 multiplierAt{0, 185}, multiplierSize{160, 60};
constexpr float multiplierFont = 46;
constexpr Vec2 cashAt{0, 10}, cashSize{300, 70};
constexpr float cashFont = 56;
constexpr Vec2 claimAt{0, -95}, claimSize{340, 90};
constexpr Vec2 adIconAt{-125, 0}, adIconSize{54, 54};  // inside the claim button
constexpr Vec2 noThanksAt{0, -185}, noThanksSize{240, 56};
constexpr float claimFont = 36, noThanksFont = 28;
// Zones of the bar, matching SpeedMeter::CheckMultiple: {from, to, multiplier}.
struct Zone {
    float from, to;
    int multiplier;
};
// The zones join without gaps and fill the bar's 480 units: x5 takes 125 of them, x3 265 and x1
// 90. They are used here for drawing alone, so widening one changes the picture and not the
// multiplier that is paid.
constexpr std::array<Zone, 5> zones{
    {{-240, -190, 1}, {-190, -55, 3}, {-55, 70, 5}, {70, 200, 3}, {200, 240, 1}}};
}  // namespace meter

// A result panel's own buttons (NEXT, RETRY, SKIP) stay hidden while the reward meter offers
// its choice, so the reward is never lost by a tap on the wrong button: once the choice is
// taken they offer the way on.
class RewardFirst : public engine::Component {
  public:
    std::vector<engine::ObjectRef> buttons;
    void on_enable() override { update(); }  // the panel opens beside the meter: hidden at once
    void update() override {
        // The flag is set even when nothing is found, so the search is not repeated. Without a
        // meter `offered` stays false and the buttons are shown.
        if (!searched_) {  // the scene's reward meter, looked up once
            meter_ = engine::world().find_component<SpeedMeter>();
            searched_ = true;
        }
        const SpeedMeter* m = meter_.get();
        // Asks for the state in the hierarchy, so a meter under a switched-off parent does not
        // count as offered.
        const bool offered = m && m->mainScreen && m->mainScreen->active_in_hierarchy();
        // Touches a button only when its own state is the wrong one, that is, shown during the
        // offer or hidden after it. In a frame without a change no set_active call is made.
        for (engine::ObjectRef& button : buttons)
            if (button && button->active_self() == offered) button->set_active(!offered);
    }

  private:
    engine::Ref<SpeedMeter> meter_;
    bool searched_ = false;
};

// A multiplier bar "meterBar" with its zones on `parent` at `at`, and its sliding "Pointer".
PendulumMerge& MeterBar(World& world, GameObject& parent, Vec2 at) {
    GameObject& bar = make_rect(world, parent, "meterBar", kCentre, at, meter::barSize);
    for (const auto& zone : meter::zones) {
        // The image is placed by its middle: the zone from -190 to -55 gets x -122.5 and a width
        // of 135.
        const float mid = (zone.from + zone.to) * 0.5f;
        const Vec4 color = zone.multiplier == 5   ? palette::kGreen
                           : zone.multiplier == 3 ? palette::kYellow
                                                  : palette::kOrange;
        // Named after the multiplier, so x1 and x3 each occur twice and the name does not identify
        // a zone.
        auto& z = make_image(world, bar, "zone x" + std::to_string(zone.multiplier), kCentre,
                             {mid, 0}, {zone.to - zone.from, meter::barSize.y}, "MeterZone", color);
        make_text(world, z.object(), "label", kCentre, {0, 0}, {zone.to - zone.from, 40},
                  "x" + std::to_string(zone.multiplier), 26);
    }

    // The pointer's anchored x is its offset from the bar's middle: the zones above.
    GameObject& pointer = make_image(world, bar, "Pointer", kCentre, meter::pointerAt,
                                     meter::pointerSize, "MeterPointer", palette::kWhite)
                              .object();
    auto& swing = pointer.add_component<PendulumMerge>();
    // Despite their names, these two hold x offsets along the bar here, not degrees.
    swing.leftAngle = meter::slideLeft;
    swing.rightAngle = meter::slideRight;
    swing.moveSpeed = meter::speed;
    // The component sits on the pointer, so object() on the result gives the pointer and not the
    // bar. Both callers rely on this.
    return swing;
}

}  // namespace

void BuildAds(World& world) {
    GameObject& o = world.create("AdsManager");
    o.add_component<AdNetworkAdmob>();
    o.add_component<AdNetworkAppLovin>();
    o.add_component<FetchAdsRemoteSettings>();
    ApplyKitConfig(CurrentKitConfig(), o.add_component<AdsManager>());
    // The no-internet pop-up rides on the facade's object, so it survives scene loads.
    GameObject& canvas = world.create("kitCanvas", &o);
    canvas.add_component<engine::Canvas>().sort_order = 50;
    canvas.add_component<engine::RectTransform>().stretch();
    GameObject& popup = make_panel(world, canvas, "noInternetPopup");
    make_image(world, popup, "shade", kCentre, {0, 0}, {540, 960}, "", palette::kShadow, true);
    make_image(world, popup, "frame", kCentre, {0, 0}, kit::popupSize, "RoundedPanel",
               palette::kPanel);
    make_text(world, popup, "title", kCentre, {0, 90}, {420, 70}, "NO INTERNET", 46);
    make_text(world, popup, "body", kCentre, {0, 20}, {420, 60}, "Check your connection.", 28);
    // Sits on the manager's object and not on the pop-up, so hiding the pop-up does not switch the
    // component off.
    auto& check = o.add_component<NoInternetPopup>();
    check.Popup = popup;
    make_button(world, popup, "Retry", kCentre, {0, -90}, {240, 80}, "RoundedPanel",
                palette::kGreen, "RETRY", 32,
                call(engine::Ref<NoInternetPopup>(check), &NoInternetPopup::Retry));
    popup.set_active(false);
}

// The SpeedMeter component sits on an outer object that stays active, and just its mainScreen
// child is switched. Whether that child is active is what RewardFirst and the result panels'
// handlers go by.
SpeedMeter& BuildSpeedMeter(World& world, GameObject& canvas) {
    GameObject& o = make_panel(world, canvas, "SpeedMeter");
    auto& sm = o.add_component<SpeedMeter>();
    // Events are fetched by name, and a listener made with Listen has to use exactly the same
    // spelling.
    sm.TwerkWinClaim2x = GameEvents::Get("TwerkWinClaim2x");
    sm.TwerkWinNoThanks = GameEvents::Get("TwerkWinNoThanks");
    sm.TwerkLoseClaim2x = GameEvents::Get("TwerkLoseClaim2x");
    sm.TwerkLoseNoThanks = GameEvents::Get("TwerkLoseNoThanks");

    auto& screen = make_image(world, o, "mainScreen", kCentre, meter::screenAt, meter::screenSize,
                              "RoundedPanel", palette::kPanel, true);
    sm.mainScreen = screen.object();

    sm.Pointer = MeterBar(world, screen.object(), meter::barAt).object();

    sm.multiplierText =
        make_text(world, screen.object(), "multiplierText", kCentre, meter::multiplierAt,
                  meter::multiplierSize, "x5", meter::multiplierFont, palette::kYellow);
    sm.cashText = make_text(world, screen.object(), "cashText", kCentre, meter::cashAt,
                            meter::cashSize, "+2500", meter::cashFont);

    engine::Ref<SpeedMeter> self = sm;
    auto& claim = make_button(world, screen.object(), "Claim2X", kCentre, meter::claimAt,
                              meter::claimSize, "ClaimButton", palette::kGreen, "CLAIM",
                              meter::claimFont, call(self, &SpeedMeter::Claim2X));
    make_image(world, claim.object(), "adIcon", kCentre, meter::adIconAt, meter::adIconSize, "ad",
               palette::kWhite);
    // A rectangle of the same size wraps the button, and the meter's field refers to the wrapper:
    // switching that off hides the button with it.
    GameObject& noThanks = make_rect(world, screen.object(), "noThanksButton", kCentre,
                                     meter::noThanksAt, meter::noThanksSize);
    make_button(world, noThanks, "MoThanks", kCentre, {0, 0}, meter::noThanksSize, "",
                palette::kClear, "No, thanks", meter::noThanksFont,
                call(self, &SpeedMeter::MoThanks));
    sm.noThanksButton = noThanks;

    screen.object().set_active(false);  // hidden before the first frame
    CheckWiring("SpeedMeter", {{"mainScreen", sm.mainScreen},
                               {"noThanksButton", sm.noThanksButton},
                               {"Pointer", sm.Pointer},
                               {"cashText", sm.cashText},
                               {"multiplierText", sm.multiplierText},
                               {"TwerkWinClaim2x", sm.TwerkWinClaim2x},
                               {"TwerkWinNoThanks", sm.TwerkWinNoThanks},
                               {"TwerkLoseClaim2x", sm.TwerkLoseClaim2x},
                               {"TwerkLoseNoThanks", sm.TwerkLoseNoThanks}});
    return sm;
}

// Returns the pointer's object, not the bar's, as the pointer is the part whose position tells the
// zone.
engine::ObjectRef BuildRewardBar(World& world, GameObject& parent, Vec2 at) {
    PendulumMerge& swing = MeterBar(world, parent, at);
    swing.moveSpeedDefault = meter::speed;  // also right for owners woken before it
    return swing.object();
}

engine::ParticleSystem& BuildEffect(World& world, const char* name, engine::Vec3 at, Vec4 color,
                                    float lifetime, bool loop) {
    // Created without a parent, so the local position is also the position in the world.
    GameObject& o = world.create(name);
    o.set_local_position(at);
    auto& fx = o.add_component<engine::ParticleSystem>();
    // Nothing is seen until the effect is played by whoever holds the returned reference.
    fx.play_on_awake = false;
    fx.color = color;
    fx.lifetime = lifetime;
    fx.loop = loop;
    return fx;
}

engine::ObjectRef BuildResultScreen(World& world, GameObject& canvas, std::string name,
                                    std::string title, Vec4 title_color,
                                    std::vector<ResultButton> buttons) {
    GameObject& panel = make_panel(world, canvas, std::move(name));
    // Built first, so the shade lies behind the title and the buttons.
    fill_parent(make_image(world, panel, "shade", kCentre, {0, 0}, engine::kReferenceScreen, "",
                           palette::kShadow));
    make_text(world, panel, "title", kCentre, result::titleAt, result::titleSize, std::move(title),
              result::titleFont, title_color);
    auto& first = panel.add_component<RewardFirst>();
    const float count = float(buttons.size());
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        // Centres the row whatever the number of buttons: one stands at x 0, two at -125 and 125.
        // With an empty list the loop does not run and the panel has just its title.
        const Vec2 at{result::buttonAt.x + (float(i) - (count - 1.0f) * 0.5f) * result::buttonStep,
                      result::buttonAt.y};
        // Name, label and handler are moved out of the list, which is this function's own copy, so
        // an entry must not be read again after this call.
        auto& b =
            make_button(world, panel, std::move(buttons[i].name), kCentre, at, result::buttonSize,
                        "Button", palette::kBlue, std::move(buttons[i].label), result::buttonFont,
                        std::move(buttons[i].on_click));
        // Each button is registered with RewardFirst; one left out would stay visible beside the
        // open meter.
        first.buttons.emplace_back(b.object());
    }
    return panel;
}

Hud BuildHud(World& world, GameObject& canvas) {
    auto& level = make_text(world, canvas, "levelText", kTop, hud::levelTextAt, hud::levelTextSize,
                            "LEVEL 1", hud::levelTextFont);
    auto& cash = make_image(world, canvas, "cashPanel", kTopRight, hud::cashAt, hud::cashSize,
                            "RoundedPanel", palette::kShadow);
    auto& coin = make_image(world, cash.object(), "coin", kCentre, hud::coinAt, hud::coinSize,
                            "Coin", palette::kYellow);
    auto& cashText = make_text(world, cash.object(), "mainCashText", kCentre, hud::cashTextAt,
                               hud::cashTextSize, "0", hud::cashFont);
    // Left alignment keeps the first digit beside the coin however long the number grows.
    cashText.align = engine::Text::Align::Left;
    // Coins fly into the counter over everything else on the screen.
    GameObject& flight = make_panel(world, canvas, "coinFlight");
    auto& fly = flight.add_component<CoinFlight>();
    // The counter's coin is the target; the flying coins are made in the same size, so they match
    // it on arrival.
    fly.counter = coin.object().get_component<engine::RectTransform>();
    for (int i = 0; i < hud::flyingCoins; ++i) {
        auto& c = make_image(world, flight, "flyingCoin", kBottomLeft, {0, 0}, hud::coinSize,
                             "Coin", palette::kYellow);
        fly.coins.emplace_back(c.object().get_component<engine::RectTransform>());
    }
    return {level, cashText};
}

// Each call adds a listener component of its own, so one object can listen to several events.
void Listen(GameObject& o, const char* event, std::function<void()> response) {
    auto& l = o.add_component<GameEventListener>();
    l.gameEvent = GameEvents::Get(event);
    // Sender and data are dropped, as the response takes no arguments. It is captured by value
    // because the parameter ends with this call while the listener lives on.
    l.response.AddListener([response](engine::Component*, const EventData&) { response(); });
}

}  // namespace content::parts
