/*
 * Builds four scenes in code: the boot splash, the loading screen, the ads kit's splash and the ad
 * test page. Each builder sets up the ads first, then a camera and a canvas, then the widgets and
 * the component that runs the scene. It stores references to the widgets in that component's
 * public fields, which is how the component reaches them later. In the other direction, buttons
 * hold weak references to their component, so a tap after it is gone does nothing. CheckWiring
 * comes last in each builder because it is passed the fields' values as they stand at that moment.
 */
#include "content/start_scenes.h"

#include <string>

#include "content/build_list.h"
#include "content/scene_parts.h"
#include "content/widgets.h"
#include "content/wiring.h"
#include "engine/engine.h"
#include "monetization/app_open_adapter.h"
#include "monetization/consent_preferences.h"
#include "monetization/privacy_policy_btn.h"
#include "monetization/rewarded_ad_adapter.h"
#include "monetization/splash_popup.h"
#include "monetization/test_ads.h"
#include "startup/async_operation_progress_example.h"
#include "startup/load_scene.h"
#include "startup/promotion.h"

namespace content {

namespace {

using engine::GameObject;
using engine::Vec2;
using engine::World;
using namespace widgets;
namespace palette = parts::palette;

constexpr float kTitleFont = 64, kBodyFont = 30, kButtonFont = 32;
constexpr Vec2 kPanelSize{480, 560}, kButtonSize{300, 84}, kBarSize{400, 30};
constexpr const char* kPromotedApp = "com.example.tummytrek.sequel";  // the promoted app

// Sets only the tag and the position; the lens, depth and background keep the Camera component's
// defaults. Nothing is returned, as no builder here has to refer to the camera again.
void make_camera(World& world) {
    GameObject& cam = world.create("Main Camera");
    cam.set_tag("MainCamera");
    cam.set_local_position({0, 1, -10});
    cam.add_component<engine::Camera>();
}

// A loading bar: its back and the filled bar over it, named `name`.
engine::Image& make_bar(World& world, GameObject& parent, std::string name, Vec2 at) {
    // The back has to be made before `name` is moved into the bar below, or its own name would be
    // built from a moved-from string. For "LoadingBar" the two images are "LoadingBarBack" and
    // "LoadingBar".
    make_image(world, parent, name + "Back", kCentre, at, kBarSize, "RoundedPanel",
               {0.2f, 0.2f, 0.2f, 1});
    auto& bar = make_image(world, parent, std::move(name), kCentre, at, kBarSize, "RoundedPanel",
                           palette::kGreen);
    // Only the front image is filled, and it starts at 0, so just the back shows until the owning
    // component raises the amount. The front image is the one returned, for the caller to store.
    bar.filled = true;
    bar.set_fill_amount(0);
    return bar;
}

// A policy panel: title, text and two buttons calling `accept` and `visit`.
GameObject& make_policy_panel(World& world, GameObject& canvas, std::string name,
                              std::string acceptName, std::function<void()> accept,
                              std::string visitName, std::function<void()> visit) {
    GameObject& panel = make_panel(world, canvas, std::move(name));
    // Made first so that the frame, the texts and the buttons lie over it. It spans the whole 540
    // x 960 reference layout, while the frame covers only the middle.
    make_image(world, panel, "shade", kCentre, {0, 0}, {540, 960}, "", palette::kShadow, true);
    make_image(world, panel, "frame", kCentre, {0, 0}, kPanelSize, "RoundedPanel", palette::kPanel);
    make_text(world, panel, "title", kCentre, {0, 200}, {440, 80}, "PRIVACY POLICY", 46);
    make_text(world, panel, "body", kCentre, {0, 70}, {420, 150},
              "We use your data to show ads and to improve the game.", kBodyFont);
    // Positions are offsets from the centre, and the frame reaches 280 units up and down from
    // there. This button spans -132 to -48 and the next one -242 to -158, which leaves 26 units
    // between them and 38 below. A taller button or a third one needs a larger kPanelSize.
    make_button(world, panel, std::move(acceptName), kCentre, {0, -90}, kButtonSize, "RoundedPanel",
                palette::kGreen, "ACCEPT", kButtonFont, std::move(accept));
    make_button(world, panel, std::move(visitName), kCentre, {0, -200}, kButtonSize, "RoundedPanel",
                palette::kBlue, "READ POLICY", kButtonFont, std::move(visit));
    return panel;
}

}  // namespace

void BuildBootScene(World& world) {
    parts::BuildAds(world);  // first: the start screen starts the kit when it wakes
    make_camera(world);
    GameObject& canvas = make_canvas(world);
    GameObject& screen = world.create("AsyncOperationProgressExample");
    auto& start = screen.add_component<AsyncOperationProgressExample>();
    // Taken once and copied into both policy button actions, which outlive this function;
    // capturing the local reference `start` instead would not notice the component being
    // destroyed.
    const engine::Ref<AsyncOperationProgressExample> ref(start);

    GameObject& splash = make_panel(world, canvas, "splash");
    make_image(world, splash, "background", kCentre, {0, 0}, {540, 960}, "RoundedPanel",
               {1.0f, 0.78f, 0.35f, 1});
    make_text(world, splash, "title", kCentre, {0, 180}, {500, 102.4f}, "TUMMY TREK", kTitleFont);
    // Despite its name, m_Text receives the bar's filled Image, not a text.
    start.m_Text = make_bar(world, splash, "m_Text", {0, -300});
    start.splash = splash;
    // Built after the splash on the same canvas, so the policy lies over it when both are shown.
    start.privacyPolicy = make_policy_panel(
        world, canvas, "privacyPolicy", "ConsentAccepted",
        parts::call(ref, &AsyncOperationProgressExample::ConsentAccepted), "OpenPrivacyPolicy",
        parts::call(ref, &AsyncOperationProgressExample::OpenPrivacyPolicy));
    // Scene_Name and Policy_Link are not assigned in this builder, so the values checked are the
    // component's own defaults.
    CheckWiring("AsyncOperationProgressExample", {{"Scene_Name", start.Scene_Name},
                                                  {"Policy_Link", start.Policy_Link},
                                                  {"privacyPolicy", start.privacyPolicy},
                                                  {"splash", start.splash},
                                                  {"m_Text", start.m_Text}});
}

void BuildLoadingScene(World& world) {
    parts::BuildAds(world);
    make_camera(world);
    GameObject& canvas = make_canvas(world);
    make_image(world, canvas, "background", kCentre, {0, 0}, {540, 960}, "RoundedPanel",
               palette::kSky);
    make_text(world, canvas, "loadingText", kCentre, {0, 120}, {400, 70}, "LOADING...", 48);
    auto& spinner = make_image(world, canvas, "loadingImage", kCentre, {0, 0}, {120, 120}, "Circle",
                               palette::kOrange);
    GameObject& o = world.create("LoadSCene");
    auto& loader = o.add_component<LoadSCene>();
    // The next scene is chosen by name here, whereas the kit splash below uses a build index.
    loader.Scene_Name = "GamePlay";
    loader.loadingImage = spinner.object();
    CheckWiring("LoadSCene",
                {{"Scene_Name", loader.Scene_Name}, {"loadingImage", loader.loadingImage}});
}

void BuildKitSplashScene(World& world) {
    parts::BuildAds(world);
    make_camera(world);
    GameObject& canvas = make_canvas(world);
    GameObject& o = world.create("SplashPopup");
    auto& splash = o.add_component<SplashPopup>();
    const engine::Ref<SplashPopup> ref(splash);
    // An index from the build list rather than a name, so it should stay the shared constant and
    // not become a literal number.
    splash.LevelToLoadIndex = kAdsTestScene;
    GameObject& loading = make_panel(world, canvas, "LoadingPanel");
    make_image(world, loading, "background", kCentre, {0, 0}, {540, 960}, "RoundedPanel",
               palette::kPanel);
    make_text(world, loading, "title", kCentre, {0, 180}, {500, 90}, "ADS KIT", kTitleFont);
    splash.LoadingBar = make_bar(world, loading, "LoadingBar", {0, -300});
    splash.LoadingPanel = loading;
    splash.PolicyPanel = make_policy_panel(world, canvas, "PolicyPanel", "Accept",
                                           parts::call(ref, &SplashPopup::Accept), "VisitWebsite",
                                           parts::call(ref, &SplashPopup::VisitWebsite));
    CheckWiring("SplashPopup", {{"PolicyPanel", splash.PolicyPanel},
                                {"LoadingPanel", splash.LoadingPanel},
                                {"LoadingBar", splash.LoadingBar}});
}

void BuildAdsTestScene(World& world) {
    parts::BuildAds(world);
    make_camera(world);
    GameObject& canvas = make_canvas(world);
    make_image(world, canvas, "background", kCentre, {0, 0}, {540, 960}, "RoundedPanel",
               palette::kPanel);
    GameObject& o = world.create("TestAds");
    auto& panel = o.add_component<TestAds>();
    o.add_component<AppOpenAdapter>();
    const engine::Ref<TestAds> ref(panel);
    make_text(world, canvas, "title", kCentre, {0, 420}, {500, 70}, "AD TESTS", 52);
    panel.RewardCounter = make_text(world, canvas, "RewardCounter", kCentre, {0, 360}, {500, 50},
                                    "Reward Count : 0", kBodyFont);
    // One row per test button: object name, label and the method it runs. The method must take no
    // arguments and return void, since parts::call accepts nothing else.
    struct Entry {
        const char* name;
        const char* label;
        void (TestAds::*operation)();
    };
    const Entry entries[] = {
        {"ShowConsentForm", "CONSENT", &TestAds::ShowConsentForm},
        {"ShowInterstitial", "INTERSTITIAL", &TestAds::ShowInterstitial},
        {"ShowRewarded", "REWARDED", &TestAds::ShowRewarded},
        {"ShowAppOpen", "APP OPEN", &TestAds::ShowAppOpen},
        {"BannerShow", "SHOW BANNER", &TestAds::BannerShow},
        {"BannerHide", "HIDE BANNER", &TestAds::BannerHide},
        {"BannerDestroy", "DESTROY BANNER", &TestAds::BannerDestroy},
        {"MrecShow", "SHOW MREC", &TestAds::MrecShow},
        {"MrecHide", "HIDE MREC", &TestAds::MrecHide},
        {"MrecDestroy", "DESTROY MREC", &TestAds::MrecDestroy},
        {"ShowPrivacyPolicy", "POLICY", &TestAds::ShowPrivacyPolicy},
    };
    // Two columns of buttons, top down.
    for (int i = 0; i < int(std::size(entries)); ++i) {
        // Even entries go left and odd ones right, with a new row every two: i = 3 gives (125,
        // 176). The eleventh entry, i = 10, lands at (-125, -160), and "GamePromotion" below takes
        // the free place beside it at (125, -160). A twelfth entry would fall on that button, so
        // move it and the rows below first.
        const Vec2 at{i % 2 == 0 ? -125.0f : 125.0f, 260.0f - 84.0f * float(i / 2)};
        make_button(world, canvas, entries[i].name, kCentre, at, {230, 70}, "RoundedPanel",
                    palette::kBlue, entries[i].label, 22, parts::call(ref, entries[i].operation));
    }
    auto& policy = o.add_component<PrivacyPolicyBtn>();
    make_button(
        world, canvas, "VisitWebsite", kCentre, {-125, -250}, {230, 70}, "RoundedPanel",
        palette::kGrey, "WEBSITE", 26,
        parts::call(engine::Ref<PrivacyPolicyBtn>(policy), &PrivacyPolicyBtn::VisitWebsite));
    auto& rewarded = o.add_component<RewardedAdAdapter>();
    rewarded.PlacementName = "AdsTest_Adapter";
    // The listener is kept by the adapter, so it holds TestAds weakly and checks it on each call.
    // It only reads rewardCount for the log and leaves the counter unchanged.
    rewarded.OnRewardComplete.push_back([ref] {
        if (TestAds* p = ref.get())
            engine::log_info("RewardedAdAdapter paid, count " + std::to_string(p->rewardCount));
    });
    make_button(
        world, canvas, "CallRewardedAd", kCentre, {125, -250}, {230, 70}, "RoundedPanel",
        palette::kOrange, "ADAPTER", 26,
        parts::call(engine::Ref<RewardedAdAdapter>(rewarded), &RewardedAdAdapter::CallRewardedAd));
    // Another of the studio's apps in the store (nothing happens offline).
    auto& promotion = o.add_component<Promotion>();
    // A lambda instead of parts::call because GamePromotion takes the app's id as an argument. The
    // weak reference is captured by value, since the local `promotion` is out of scope by the time
    // of a tap.
    make_button(world, canvas, "GamePromotion", kCentre, {125, -160}, {230, 70}, "RoundedPanel",
                palette::kPink, "MORE GAMES", 26, [ref = engine::Ref<Promotion>(promotion)] {
                    if (Promotion* p = ref.get()) p->GamePromotion(kPromotedApp);
                });
    // The privacy options: shown once consent has been obtained.
    auto& prefs = o.add_component<ConsentPreferences>();
    GameObject& loadingPanel = make_panel(world, canvas, "consentLoadingPanel");
    make_image(world, loadingPanel, "shade", kCentre, {0, 0}, {540, 960}, "", palette::kShadow,
               true);
    make_text(world, loadingPanel, "label", kCentre, {0, 0}, {400, 60}, "PLEASE WAIT", 40);
    // Hidden from the start; the component gets the reference below and can show the panel when it
    // needs to.
    loadingPanel.set_active(false);
    prefs.LoadingPanel = loadingPanel;
    // The field takes the button's whole object, not its Button component, so that switching it on
    // or off covers the label as well.
    prefs.SettingsBtn = make_button(world, canvas, "OpenSettings", kCentre, {0, -340}, {300, 70},
                                    "RoundedPanel", palette::kGreen, "PRIVACY OPTIONS", 26,
                                    parts::call(engine::Ref<ConsentPreferences>(prefs),
                                                &ConsentPreferences::OpenSettings))
                            .object();
    CheckWiring("TestAds", {{"RewardCounter", panel.RewardCounter}});
    CheckWiring("RewardedAdAdapter", {{"PlacementName", rewarded.PlacementName}});
    CheckWiring("ConsentPreferences",
                {{"LoadingPanel", prefs.LoadingPanel}, {"SettingsBtn", prefs.SettingsBtn}});
}

}  // namespace content
