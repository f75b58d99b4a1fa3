/*
 * Builds the play scene in code: camera, sky, game and sound managers, and one canvas that carries
 * the screens. BuildRunnerScene at the end sets the order, while each build_ function creates the
 * objects of one part and stores references to them in the manager concerned. The managers come
 * before the screens because the button handlers bind to them. On the canvas, later siblings are
 * drawn on top, so the order of the calls is also the order of the layers. The wiring checks run
 * once the builders have filled the fields.
 */
#include "content/runner_scene.h"

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "content/level_loader.h"
#include "content/runner_hints.h"
#include "content/scene_parts.h"
#include "content/shop_screen.h"
#include "content/track_labels.h"
#include "content/tuning.h"
#include "content/widgets.h"
#include "content/wiring.h"
#include "economy/speed_meter.h"
#include "engine/engine.h"
#include "foundation/game_event.h"
#include "foundation/sound_manager.h"
#include "runner/game_manager.h"
#include "runner/indicator.h"
#include "runner/ui_manager.h"

namespace content {

namespace {

using engine::GameObject;
using engine::Vec2;
using engine::Vec3;
using engine::Vec4;
using engine::World;
using parts::call;
namespace palette = parts::palette;

//------------------------------------------------------------------------------------------
// Layout, one block per panel. Reference screen 540 x 960, y up; positions are offsets of
// an element's centre from its anchor point (top = anchor (0.5, 1), and so on).
//------------------------------------------------------------------------------------------
using namespace widgets;  // anchors and builders of screen widgets

namespace start {  // start panel
// The strip spans 180 to 244 units below the top edge (212 minus and plus half of 64), which
// leaves 10 units under the settings panel, whose lower edge is at 170.
constexpr Vec2 stripAt{0, -212}, stripSize{440, 64};
// Six cells at this spacing reach from -208 to 208 (outermost centres at 180, plus half a cell),
// inside the strip's half width of 220.
constexpr float cellSpacing = 72, cellSize = 56, cellFont = 22;
constexpr Vec2 cellNumberAt{0, -42};  // under its cell
// On a screen 960 high this covers heights 180 to 700 from the bottom, so it ends 15 units above
// the shop icon, whose top is at 165.
constexpr Vec2 tapAreaAt{0, -40}, tapAreaSize{540, 520};
constexpr Vec2 tapHintAt{0, -250}, tapHintSize{400, 60};
constexpr float tapHintFont = 44;
constexpr Vec2 handAt{40, -330}, handSize{70, 70};
constexpr Vec2 shopAt{84, 110}, shopSize{110, 110};
constexpr Vec2 shopLabelAt{0, -70}, shopLabelSize{140, 36};  // under the shop icon
constexpr Vec2 settingsAt{56, -50}, settingsSize{72, 72};
constexpr float buttonFont = 28;
}  // namespace start

namespace in_game {  // in-game panel: fat bar and balance gauge
// Measured from the middle of the fat bar: the icon covers x 168 to 232 and so overlaps the bar's
// right end at 180.
constexpr Vec2 fatBarAt{0, -200}, fatBarSize{360, 34};
constexpr Vec2 fullImageAt{200, 0}, fullImageSize{64, 64};
constexpr Vec2 balanceBarAt{0, 520}, balanceBarSize{240, 120};         // above the character
// 60 below the middle of a gauge 120 high is its lower edge, where the needle's foot stands.
// Upright, the needle's 104 units end 16 short of the upper edge.
constexpr Vec2 balancePointerAt{0, -60}, balancePointerSize{10, 104};  // from the dial's centre
// Hints for a first-time player (anchored bottom): over the finger, above the gauge, over
// the character's head.
constexpr Vec2 dragHintAt{0, 250}, balanceHintAt{0, 640}, hintSize{460, 56};
constexpr float hintFont = 40;
// The hand covers heights 112 to 188, clear of the drag hint, whose text box starts at 222.
constexpr Vec2 handAt{0, 150}, handSize{76, 76};  // from the screen's bottom
constexpr float handReach = 90;
// The bar's offset counts from the stun text: 650 - 40 = 610, so at 18 high it covers 601 to 619,
// clear of the gauge's top at 580.
constexpr Vec2 stunAt{0, 650}, stunTextSize{300, 50}, stunBarAt{0, -40}, stunBarSize{180, 18};
constexpr float stunFont = 38;
// Sizes of two fixed pools. build_hints creates that many objects with the scene.
constexpr int gateLabels = 6, pops = 8;
}  // namespace in_game

namespace settings {  // settings panel under the settings button, clear of the level strip
// The panel covers x 20 to 190 from the left edge and 94 to 170 below the top. The settings button
// ends at 86 and the strip starts at 180, so moving any of the three means checking the other two.
constexpr Vec2 panelAt{105, -132}, panelSize{170, 76};
// Each switch reaches 74 units from the panel's middle, within its half width of 85, and 20 units
// separate the two.
constexpr Vec2 soundAt{-42, 0}, vibrateAt{42, 0}, switchSize{64, 64};
constexpr float dropDistance = 40, dropTime = 0.2f;
}  // namespace settings

// The editor's panel animation: follows an animator's bool "Show" by dropping a panel in
// (and hiding it again). Sits on an always-active parent so it keeps watching.
class ShowAnimation : public engine::Component {
  public:
    engine::Ref<engine::Animator> animator;
    engine::Ref<engine::RectTransform> panel;
    Vec2 shownAt{0.0f};

    // Compares the animator's flag with the state last applied and acts only on a change, so the
    // tween starts once per opening and not every frame. Both references must be set before the
    // first update, or the check leaves the method at once.
    void update() override {
        ENGINE_CHECK_OR_RETURN(animator && panel, "ShowAnimation: animator or panel not wired");
        const bool show = animator->get_bool("Show");
        if (show == shown_) return;
        // Recorded before the early return below, so that a hide counts as applied too and the
        // next show is seen as a change.
        shown_ = show;
        panel->object().set_active(show);
        if (!show) return;
        // Starts 40 units above the resting place and covers them in 0.2 s: with shownAt (105,
        // -132) the panel starts at (105, -92). Setting the start anew gives each opening the same
        // path, wherever the last one ended. Hiding has no tween and takes effect at once.
        panel->anchored_position = shownAt + Vec2(0, settings::dropDistance);
        engine::tween::anchored_move(*panel, shownAt, settings::dropTime);
    }

  private:
    // False has to match the panel's first state, which is why build_settings_panel leaves it
    // inactive. Were it active, update would see no change and the panel would stay on screen
    // until "Show" had gone on and off again.
    bool shown_ = false;
};

//------------------------------------------------------------------------------------------
// Scene parts
//------------------------------------------------------------------------------------------
const std::vector<std::string> kSkyTextures{"Sky_Day", "Sky_Sunset", "Sky_Clouds", "Sky_Dawn"};

void build_camera(World& world) {
    // Behind and above the character at the start of the track, looking down the track.
    GameObject& cam = world.create("Main Camera");
    cam.set_tag("MainCamera");
    cam.set_local_position({0, 9, -11});
    // Pitched 28 degrees down from a height of 9, the middle of the view meets height 0 about 17
    // units ahead of the camera, near z = 6. Height, distance and angle have to be tuned together
    // to keep that point.
    cam.set_local_rotation(engine::euler(28, 0, 0));
    cam.add_component<engine::Camera>().field_of_view = 60.0f;
}

GameManager& build_game_manager(World& world) {
    auto sky = engine::make_material("Skybox", palette::kSky);
    // The first name in the list is also the sky seen first, so the list must not be empty:
    // front() of an empty vector is undefined.
    sky->main_texture = kSkyTextures.front();
    engine::render_settings().skybox = sky;
    auto& gm = world.create("GameManager").add_component<GameManager>();
    gm.HolderName = "GenerateLevels";
    // The manager gets the same material as the render settings, so a change made through this
    // field shows in the sky.
    gm.skybox = sky;
    gm.textures = kSkyTextures;
    return gm;
}

// Fills the fields it can fill alone. The two button images and the settings animator stay unset
// until build_settings_panel, which therefore has to run before the wiring check.
SoundManager& build_sound_manager(World& world) {
    GameObject& o = world.create("SoundManager");
    auto& sm = o.add_component<SoundManager>();
    sm.win = engine::make_clip("win", 1.5f);
    sm.coin = engine::make_clip("coin");
    sm.lose = engine::make_clip("lose", 1.5f);
    sm.hurdleSound = engine::make_clip("hurdleSound");
    sm.ediblePlus = engine::make_clip("ediblePlus");
    sm.edibleMinus = engine::make_clip("edibleMinus");
    sm.jump = engine::make_clip("jump");
    sm.goInwater = engine::make_clip("goInwater", 1.0f);
    sm.brickWall = engine::make_clip("brickWall");
    sm.glassWall = engine::make_clip("glassWall");
    sm.woodenWall = engine::make_clip("woodenWall");
    sm.teleport = engine::make_clip("teleport", 1.0f);
    sm.skinChange = engine::make_clip("skinChange");
    // Effects and the background loop get a source each, so switching the loop off does not cut
    // off an effect.
    sm.audiosource = world.create("audiosource", &o).add_component<engine::AudioSource>();
    auto& bg = world.create("BG_audiosource", &o).add_component<engine::AudioSource>();
    bg.clip = engine::make_clip("rocketLoop", 4.0f);
    bg.loop = true;
    bg.play_on_awake = true;  // plays whenever the source is switched on
    sm.BG_audiosource = bg;
    // Icon names for both states of each switch. build_settings_panel creates its buttons with the
    // On icons, so a name changed here has to change there too.
    sm.SoundOn = "Icon_SoundOn";
    sm.SoundOff = "Icon_SoundOff";
    sm.VibrationOn = "Icon_VibrationOn";
    sm.VibrationOff = "Icon_VibrationOff";
    return sm;
}

// Lays out a row of cells numbered from 1, each an Indicator with two images and a text under
// them. Only the parts and the sprite names are set down here; the text starts empty.
void build_level_strip(World& world, GameObject& parent) {
    GameObject& strip =
        make_rect(world, parent, "levelStrip", kTop, start::stripAt, start::stripSize);
    constexpr int kCells = 6;
    for (int i = 1; i <= kCells; ++i) {
        // 3.5 is the middle of the numbers 1 to 6, so the row is centred: cell 1 gets -2.5 x 72 =
        // -180 and cell 6 gets 180. It has to change along with kCells, as (kCells + 1) / 2.
        const Vec2 at{(float(i) - 3.5f) * start::cellSpacing, 0};
        const Vec2 size{start::cellSize, start::cellSize};
        GameObject& cell =
            make_rect(world, strip, "indicator" + std::to_string(i), kCentre, at, size);
        auto& ind = cell.add_component<Indicator>();
        ind.myIndex = i;
        // Given a level's resource number, loads that resource and returns what LevelEnding makes
        // of it: 7 asks for "Levels/Level 7". The function captures nothing, so it can be kept
        // after this builder has returned.
        ind.endingOf = [](int resource) {  // battles and merge fights stand out, each its way
            return LevelEnding(
                engine::resources().load("Levels/Level " + std::to_string(resource)));
        };
        ind.flat = make_image(world, cell, "flat", kCentre, {0, 0}, size, "Indicator_Flat_Next",
                              palette::kWhite);
        // 1.2 x 56 is 67.2, still under the spacing of 72, so enlarged neighbours do not touch.
        // This image shares its centre with the flat one and, built later, lies above it.
        ind.ass = make_image(world, cell, "ass", kCentre, {0, 0}, size * 1.2f, "Indicator_Ass_Next",
                             palette::kWhite);
        ind.text = make_text(world, cell, "text", kCentre, start::cellNumberAt,
                             {start::cellSpacing, 30}, "", start::cellFont, palette::kInk);
        // Three sets of sprite names for two images: the merge set gets no image of its own here.
        ind.flat_Pre = "Indicator_Flat_Pre";
        ind.flat_Cur = "Indicator_Flat_Cur";
        ind.flat_Next = "Indicator_Flat_Next";
        ind.ass_Pre = "Indicator_Ass_Pre";
        ind.ass_Cur = "Indicator_Ass_Cur";
        ind.ass_Next = "Indicator_Ass_Next";
        ind.merge_Pre = "Indicator_Merge_Pre";
        ind.merge_Cur = "Indicator_Merge_Cur";
        ind.merge_Next = "Indicator_Merge_Next";
    }
}

// The screen's actions go to three owners: a tap on the free area to the GameManager, the shop
// button to the UIManager and the settings button to the SoundManager. All three must exist before
// this runs.
void build_start_screen(World& world, GameObject& canvas, UIManager& ui,
                        engine::Ref<GameManager> gm, engine::Ref<SoundManager> sm) {
    GameObject& panel = make_panel(world, canvas, "startScreen");
    ui.startScreen = panel;
    // The tap area first, so the buttons drawn over it take their own presses.
    make_button(world, panel, "TapToPlay", kCentre, start::tapAreaAt, start::tapAreaSize, "",
                palette::kClear, "", 0, call(gm, &GameManager::TapToPlay));
    make_text(world, panel, "tapHint", kCentre, start::tapHintAt, start::tapHintSize, "TAP TO PLAY",
              start::tapHintFont);
    make_image(world, panel, "hand", kCentre, start::handAt, start::handSize, "Hand",
               palette::kWhite);
    build_level_strip(world, panel);
    auto& shop = make_button(world, panel, "ShowShopScreen", kBottomLeft, start::shopAt,
                             start::shopSize, "Icon_Shop", palette::kWhite, "", 0,
                             call(engine::Ref<UIManager>(ui), &UIManager::ShowShopScreen));
    // The label is a child of the shop button, so its offset counts from the icon and it moves
    // along with it.
    make_text(world, shop.object(), "label", kCentre, start::shopLabelAt, start::shopLabelSize,
              "SHOP", start::buttonFont);
    make_button(world, panel, "SettingPanelOnOff", kTopLeft, start::settingsAt, start::settingsSize,
                "Icon_Settings", palette::kGrey, "", 0, call(sm, &SoundManager::SettingPanelOnOff));
}

// Declared ahead of its definition because build_in_game_screen calls it before it builds the bar
// and the gauge, which puts labels and hints beneath both.
void build_hints(World& world, GameObject& panel, engine::Ref<GameManager> gm);

void build_in_game_screen(World& world, GameObject& canvas, UIManager& ui,
                          engine::Ref<GameManager> gm) {
    GameObject& panel = make_panel(world, canvas, "inGameScreen");
    ui.inGameScreen = panel;
    build_hints(world, panel, gm);

    GameObject& fatBar =
        make_rect(world, panel, "fatBarAnimation", kTop, in_game::fatBarAt, in_game::fatBarSize);
    auto& anim = fatBar.add_component<engine::Animator>();
    anim.set_enabled(false);  // runs only while the bar is full
    ui.fatBarAnimation = anim;
    make_image(world, fatBar, "fatBarBG", kCentre, {0, 0}, in_game::fatBarSize, "FatBar_BG",
               palette::kShadow);
    // Same place and size as the background and built after it, so the fill amount alone decides
    // how much of the background is covered: none at 0, half at 0.5.
    auto& fill = make_image(world, fatBar, "far_bar_FG", kCentre, {0, 0}, in_game::fatBarSize,
                            "FatBar_FG", palette::kPink);
    fill.filled = true;
    fill.set_fill_amount(0.0f);
    ui.far_bar_FG = fill;
    ui.full_Image = make_image(world, fatBar, "full_Image", kCentre, in_game::fullImageAt,
                               in_game::fullImageSize, "FatIcon", palette::kYellow);

    auto& gauge = make_image(world, panel, "balanceBar", kBottom, in_game::balanceBarAt,
                             in_game::balanceBarSize, "BalanceGauge", palette::kWhite);
    ui.balanceBar = gauge.object();
    auto& needle =
        make_image(world, gauge.object(), "balancePointer", kCentre, in_game::balancePointerAt,
                   in_game::balancePointerSize, "BalanceNeedle", palette::kWhite);
    // With the pivot in the middle of the lower edge, a rotation turns the needle about its foot
    // and the offset of -60 places that foot. A centre pivot would make it spin round its own
    // middle.
    needle.object().get_component<engine::RectTransform>()->pivot = {0.5f, 0.0f};
    ui.balancePointer = needle.object();
    // The needle is a child of the gauge, so this one switch hides or shows both.
    gauge.object().set_active(false);
}

// A hint: its text, and a hand swinging over the finger's place.
GameObject& build_hint(World& world, GameObject& panel, const char* name, Vec2 at,
                       const char* text) {
    // A rectangle without size in the middle of the lower edge: the children's offsets count from
    // that point, and switching this one object shows or hides text and hand together.
    GameObject& hint = make_rect(world, panel, name, kBottom, {0, 0}, {0, 0});
    make_text(world, hint, "text", kBottom, at, in_game::hintSize, text, in_game::hintFont,
              palette::kWhite);
    auto& hand = make_image(world, hint, "hand", kBottom, in_game::handAt, in_game::handSize,
                            "Hand", palette::kWhite);
    hand.object().add_component<HandSwing>().reach = in_game::handReach;
    // The component that refers to a hint sits on the separate "hints" object, so switching the
    // hint off does not switch off the component.
    hint.set_active(false);
    return hint;
}

// What the first session needs told: hold and drag, balance, the stun; the gates' effects and
// the "+n" of everything eaten.
void build_hints(World& world, GameObject& panel, engine::Ref<GameManager> gm) {
    // Built before the hints, so the labels over the track lie under them.
    GameObject& labels = make_panel(world, panel, "trackLabels");
    auto& track = labels.add_component<TrackLabels>();
    track.gameManager = gm;
    for (int i = 0; i < in_game::gateLabels; ++i) {
        // Anchored to the bottom left corner, so a label's offset is its place on the screen
        // counted from that corner. Each starts hidden and without text.
        auto& t = make_text(world, labels, "gateLabel", kBottomLeft, {0, 0}, {120, 60}, "", 40);
        t.object().set_active(false);
        track.gate_labels.emplace_back(t);
    }
    for (int i = 0; i < in_game::pops; ++i) {
        auto& t = make_text(world, labels, "pop", kBottomLeft, {0, 0}, {160, 60}, "", 44);
        t.object().set_active(false);
        track.pops.emplace_back(t);
    }

    GameObject& holder = make_panel(world, panel, "hints");
    auto& drag = holder.add_component<DragHint>();
    drag.gameManager = gm;
    drag.hint = build_hint(world, panel, "dragHint", in_game::dragHintAt, "HOLD AND DRAG");
    auto& balance = holder.add_component<BalanceHint>();
    balance.gameManager = gm;
    balance.hint =
        build_hint(world, panel, "balanceHint", in_game::balanceHintAt, "DRAG TO BALANCE");

    // Put together here and not with build_hint, since it has a bar and no hand. The root has no
    // size, so the offsets of text and bar count from stunAt itself.
    GameObject& stun = make_rect(world, panel, "stunHint", kBottom, in_game::stunAt, {0, 0});
    make_text(world, stun, "text", kCentre, {0, 0}, in_game::stunTextSize, "STUNNED!",
              in_game::stunFont, palette::kYellow);
    make_image(world, stun, "stunBarBG", kCentre, in_game::stunBarAt, in_game::stunBarSize,
               "FatBar_BG", palette::kShadow);
    // Covers its background exactly and is built after it, so the background appears where the
    // fill ends.
    auto& bar = make_image(world, stun, "stunBar", kCentre, in_game::stunBarAt,
                           in_game::stunBarSize, "FatBar_FG", palette::kYellow);
    bar.filled = true;
    stun.set_active(false);
    auto& stunned = holder.add_component<StunHint>();
    stunned.gameManager = gm;
    stunned.hint = stun;
    stunned.bar = bar;
}

// Hands just the two texts to the UIManager; the flying coins keep their own link to the counter
// inside BuildHud.
void build_hud(World& world, GameObject& canvas, UIManager& ui) {
    const parts::Hud hud = parts::BuildHud(world, canvas);
    ui.levelText = hud.levelText;
    ui.mainCashText = hud.mainCashText;
}

// The holder stays active and carries the animator and ShowAnimation, while the panel under it is
// switched on and off. This also fills the three SoundManager fields that build_sound_manager
// leaves open.
void build_settings_panel(World& world, GameObject& canvas, SoundManager& sm) {
    GameObject& holder = make_panel(world, canvas, "settingAnimator");
    auto& anim = holder.add_component<engine::Animator>();
    sm.settingAnimator = anim;
    auto& panel = make_image(world, holder, "settingPanel", kTopLeft, settings::panelAt,
                             settings::panelSize, "RoundedPanel", palette::kPanel, true);
    engine::Ref<SoundManager> self = sm;
    auto& sound = make_button(world, panel.object(), "SoundOnOff", kCentre, settings::soundAt,
                              settings::switchSize, "Icon_SoundOn", palette::kWhite, "", 0,
                              call(self, &SoundManager::SoundOnOff));
    sm.SoundButtonImage = sound.object().get_component<engine::Image>();
    auto& vibrate = make_button(world, panel.object(), "VibrateOnOff", kCentre, settings::vibrateAt,
                                settings::switchSize, "Icon_VibrationOn", palette::kWhite, "", 0,
                                call(self, &SoundManager::VibrateOnOff));
    sm.VibrationButtonImage = vibrate.object().get_component<engine::Image>();
    auto& show = holder.add_component<ShowAnimation>();
    show.animator = anim;
    show.panel = panel.object().get_component<engine::RectTransform>();
    // The same constant as in the panel's layout above, so the drop ends exactly where the panel
    // was built.
    show.shownAt = settings::panelAt;
    panel.object().set_active(false);
}

void build_event_wiring(World& world, engine::Ref<GameManager> gm) {
    GameObject& o = world.create("GameEventListeners");
    // The reward's choice only closes the meter: the result panel then offers its way on.
    auto& finish = o.add_component<GameEventListener>();
    finish.gameEvent = GameEvents::Get("FinishLineEvent");
    finish.response.AddListener([gm](engine::Component* sender, const EventData& data) {
        // The listener keeps a Ref and asks it for the manager at each event, so an event that
        // comes after the manager is gone does nothing. Sender and data are passed on unchanged.
        if (GameManager* g = gm.get()) g->ResponseOnEvent(sender, data);
    });
}

}  // namespace

// Runs the builders in an order that matters twice: a part must exist before another binds to it,
// and the canvas draws its children in the order they were added. Check both before moving a call.
void BuildRunnerScene(World& world) {
    build_camera(world);
    GameManager& gm = build_game_manager(world);
    parts::BuildAds(world);
    SoundManager& sound = build_sound_manager(world);

    // The screens built below hang under this one canvas; the pop-up from BuildAds has a canvas of
    // its own.
    GameObject& canvas = make_canvas(world, "UIManager");
    auto& ui = canvas.add_component<UIManager>();
    // Both amounts are read while the scene is built, so a later change of the tuning does not
    // reach them by itself.
    ui.winCash = CurrentTuning().rewards.runnerWin;
    ui.loseCash = CurrentTuning().rewards.runnerLoss;

    // Hierarchy order is draw order: panels, then the HUD, the reward meter and settings.
    build_start_screen(world, canvas, ui, gm, sound);
    build_in_game_screen(world, canvas, ui, gm);
    // Leaving a result panel without taking the reward also closes the reward meter (built
    // later, so that it lies on top of the panels).
    auto meter = std::make_shared<engine::Ref<SpeedMeter>>();
    // The cell made above is still empty and gets its value once BuildSpeedMeter has run. The
    // handlers share it through the shared_ptr and read it at the click; a Ref copied into them
    // now would stay empty.
    engine::Ref<GameManager> gmRef = gm;
    // Turns a GameManager method into a click handler: leave(&GameManager::NextLevel) gives a
    // function without arguments that closes the meter and then calls NextLevel.
    auto leave = [gmRef, meter](void (GameManager::*operation)()) {
        return [gmRef, meter, operation] {
            // Closed before the operation runs, so the meter does not lie over what the operation
            // brings up. A meter that is not there is passed over and the operation still runs.
            if (SpeedMeter* m = meter->get(); m && m->mainScreen) m->mainScreen->set_active(false);
            // The parentheses round g->*operation are needed: a call binds tighter than ->*, and
            // without them the line would not compile.
            if (GameManager* g = gmRef.get()) (g->*operation)();
        };
    };
    // After the reward's choice: a win leads on or plays the level just won again, a loss
    // plays it again or moves on.
    ui.winScreen = parts::BuildResultScreen(
        world, canvas, "winScreen", "LEVEL COMPLETE!", palette::kYellow,
        {{"RestartGameAfterWin", "RETRY", leave(&GameManager::RestartGameAfterWin)},
         {"NextLevel", "NEXT", leave(&GameManager::NextLevel)}});
    ui.loseScreen = parts::BuildResultScreen(
        world, canvas, "loseScreen", "LEVEL FAILED", palette::kOrange,
        {{"RestartGameAfterLose", "RETRY", leave(&GameManager::RestartGameAfterLose)},
         {"SkipLevel", "SKIP", leave(&GameManager::SkipLevel)}});
    // Built before the HUD, so that level and cash stay visible above the shop.
    BuildShopScreen(world, canvas, ui);
    build_hud(world, canvas, ui);
    *meter = parts::BuildSpeedMeter(world, canvas);
    build_settings_panel(world, canvas, sound);

    build_event_wiring(world, gmRef);

    // The checks stand last because the fields are filled along the way: levelText in build_hud,
    // for one, and SoundButtonImage in build_settings_panel. The lists are kept by hand, so a new
    // field is checked only once it is added here with its name.
    CheckWiring("GameManager", {{"skybox", gm.skybox}, {"textures", gm.textures}});
    CheckWiring("UIManager", {{"startScreen", ui.startScreen},
                              {"inGameScreen", ui.inGameScreen},
                              {"winScreen", ui.winScreen},
                              {"loseScreen", ui.loseScreen},
                              {"ShopScreen", ui.ShopScreen},
                              {"levelText", ui.levelText},
                              {"mainCashText", ui.mainCashText},
                              {"far_bar_FG", ui.far_bar_FG},
                              {"full_Image", ui.full_Image},
                              {"fatBarAnimation", ui.fatBarAnimation},
                              {"balanceBar", ui.balanceBar},
                              {"balancePointer", ui.balancePointer}});
    CheckWiring("SoundManager", {{"win", sound.win},
                                 {"coin", sound.coin},
                                 {"lose", sound.lose},
                                 {"hurdleSound", sound.hurdleSound},
                                 {"ediblePlus", sound.ediblePlus},
                                 {"edibleMinus", sound.edibleMinus},
                                 {"jump", sound.jump},
                                 {"goInwater", sound.goInwater},
                                 {"brickWall", sound.brickWall},
                                 {"glassWall", sound.glassWall},
                                 {"woodenWall", sound.woodenWall},
                                 {"teleport", sound.teleport},
                                 {"skinChange", sound.skinChange},
                                 {"audiosource", sound.audiosource},
                                 {"BG_audiosource", sound.BG_audiosource},
                                 {"SoundButtonImage", sound.SoundButtonImage},
                                 {"VibrationButtonImage", sound.VibrationButtonImage},
                                 {"SoundOn", sound.SoundOn},
                                 {"SoundOff", sound.SoundOff},
                                 {"VibrationOn", sound.VibrationOn},
                                 {"VibrationOff", sound.VibrationOff},
                                 {"settingAnimator", sound.settingAnimator}});
}

}  // namespace content
