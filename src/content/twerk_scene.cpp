/*
 * Builds the battle scene in code: the camera and its two poses, the stage, the canvas with the
 * meter, two fighters with their cards, then the controller that ties them together. Small helpers
 * make the parts, and BuildTwerkScene runs them in the order their references need: the fighters
 * must exist before the face-off links them and before the controller is created. The controller
 * ends up holding the screens, poses, effects, clips and tuning values, and the result buttons and
 * reward events lead back to its NextLevel and SkipLevel. A tuning has to be set first.
 */
#include "content/twerk_scene.h"

#include <string>

#include "content/battle_feedback.h"
#include "content/fighter_motion.h"
#include "content/scene_parts.h"
#include "content/track_palette.h"
#include "content/tuning.h"
#include "content/widgets.h"
#include "content/wiring.h"
#include "economy/speed_meter.h"
#include "foundation/pendulum.h"
#include "twerk/meter.h"
#include "twerk/twerk_character.h"
#include "twerk/twerk_controller.h"

namespace content {

namespace {

using engine::GameObject;
using engine::Mesh;
using engine::Vec2;
using engine::Vec3;
using engine::Vec4;
using engine::World;
using parts::call;
using namespace widgets;
namespace palette = parts::palette;

//------------------------------------------------------------------------------------------
// Stage and camera. The fighters stand back to back on a round stage; the camera looks at
// them from the side of the fighter whose turn it is.
//------------------------------------------------------------------------------------------
namespace stage {
constexpr float fighterScale = 0.6f;  // the runner's 2-unit body, made 1.2 high
// The two poses mirror each other in x and yaw. Both aim at the middle of the stage: 5.6 ahead, a
// yaw of 8 degrees shifts the view by about 0.79, which cancels the 0.8 offset, and a pitch of 11
// lowers it by about 1.1, from 1.7 to 0.6, half the height of a 1.2-high fighter.
constexpr Vec3 playerCam{-0.8f, 1.7f, -5.6f}, playerCamEuler{11, 8, 0};
constexpr Vec3 enemyCam{0.8f, 1.7f, -5.6f}, enemyCamEuler{11, -8, 0};
// The hit's 0.55 is a little below the middle of a 1.2-high fighter; the confetti's 1.8 clears the
// heads by 0.6.
constexpr Vec3 hitAt{0, 0.55f, 0}, confettiAt{0, 1.8f, 0};
}  // namespace stage

//------------------------------------------------------------------------------------------
// Screens (540 x 960 reference layout, y up)
//------------------------------------------------------------------------------------------
namespace cards {  // the fighters' cards under the HUD
constexpr Vec2 cardSize{250, 116};
// cardX counts from the screen's middle and takes the sign of the fighter's side. A card 250 wide
// centred on 132 spans 7 to 257, so it stays inside the half width of 270 and leaves 14 between
// the two cards.
constexpr float cardX = 132, cardY = -250;
constexpr Vec2 avatarSize{84, 84};
constexpr float avatarX = 72;  // from the card's middle, towards the screen's edge
constexpr Vec2 barSize{140, 24}, barAt{-30, -22};
constexpr Vec2 powerAt{-30, 20}, powerSize{140, 44};
constexpr float powerFont = 34;
}  // namespace cards

namespace meter {
constexpr Vec2 dialAt{0, 190}, dialSize{380, 190};
// At 176 the needle is shorter than the dial's height and half width, both 190, so its tip stays
// on the dial throughout the swing.
constexpr Vec2 needleSize{16, 176};
constexpr float swingLimit = 0.42f;  // reading sin(θ/2): about ±50°, into the x1 zones
constexpr Vec2 valueAt{0, 268}, valueSize{260, 64};  // over the dial's "x7"
constexpr float valueFont = 56;
constexpr Vec2 tapAt{0, 60}, tapSize{400, 56};
constexpr float tapFont = 40;
// Given in the panel's coordinates like tapAt. The hand is a child of the prompt, so build_meter
// takes tapAt off: {185, 40} less {0, 60} gives {185, -20}.
constexpr Vec2 handAt{185, 40}, handSize{64, 64};
}  // namespace meter

namespace face_off {  // both powers over the stage at the start, and the blows' numbers
constexpr Vec2 at{0, 118}, size{480, 88};  // from the screen's middle, over the heads
// Numbers 170 wide centred on 150 span 65 to 235: clear of the VS, which ends at 60, and inside
// the panel's half width of 240.
constexpr float powerX = 150, powerFont = 56, vsFont = 64;
constexpr Vec2 powerSize{170, 80}, vsSize{120, 90};
constexpr Vec2 numberSize{220, 80};
}  // namespace face_off

//------------------------------------------------------------------------------------------
// Scene parts
//------------------------------------------------------------------------------------------
GameObject& build_pose(World& world, const char* name, Vec3 at, Vec3 euler_deg) {
    GameObject& o = world.create(name);
    o.set_local_position(at);
    o.set_local_rotation(engine::euler(euler_deg));
    return o;
}

GameObject& build_camera(World& world) {
    GameObject& cam = world.create("Main Camera");
    cam.set_tag("MainCamera");
    cam.set_local_position(stage::playerCam);
    cam.set_local_rotation(engine::euler(stage::playerCamEuler));
    cam.add_component<engine::Camera>().field_of_view = 50.0f;
    return cam;
}

void build_stage(World& world) {
    const auto& pal = track::palette();
    GameObject& root = world.create("Stage");
    track::MakeMesh(world, root, "floor", Mesh::Cylinder, {0, -0.05f, 0}, {3.2f, 0.05f, 3.2f},
                    pal.stage);
    track::MakeMesh(world, root, "rim", Mesh::Cylinder, {0, -0.12f, 0}, {3.5f, 0.06f, 3.5f},
                    pal.groundEdge);
    track::MakeMesh(world, root, "backdrop", Mesh::Box, {0, 1.6f, 3.4f}, {7.0f, 3.2f, 0.1f},
                    pal.stage);
}

// A fighter standing at x, facing away from the middle; its card on the screen's side.
TwerkCharacter& build_fighter(World& world, GameObject& canvas, const char* name, bool isPlayer) {
    // Signs the whole layout: the player gets -1, hence the left half of stage and screen and a
    // yaw of -90, the enemy the opposite.
    const float side = isPlayer ? -1.0f : 1.0f;
    GameObject& root = world.create(name);
    root.set_local_position({side * TwerkCharacter::kFullPowerX, 0, 0});
    root.set_local_rotation(engine::euler(0, isPlayer ? -90.0f : 90.0f, 0));
    // The scale sits on this child, so the root that carries the TwerkCharacter stays unscaled.
    // build_face_off looks the child up by the name Body, so both places have to use the same one.
    GameObject& model = world.create("Body", &root);
    model.set_local_scale(Vec3(stage::fighterScale));
    auto& skin = model.add_component<engine::SkinnedMeshRenderer>();
    skin.material = track::palette().skins.front();
    auto& animator = model.add_component<engine::Animator>();
    model.add_component<FighterMotion>().animator = animator;

    auto& fighter = root.add_component<TwerkCharacter>();
    // Its opponent stays unset here, as the other fighter may not exist yet; build_face_off fills
    // it in once both do.
    model.add_component<PowerSize>().fighter = fighter;
    fighter.isPlayer = isPlayer;
    fighter.animator = animator;
    fighter.body = skin;

    GameObject& card = make_rect(world, canvas, std::string(name) + "Card", kTop,
                                 {side * cards::cardX, cards::cardY}, cards::cardSize);
    make_image(world, card, "cardBG", kCentre, {0, 0}, cards::cardSize, "RoundedPanel",
               palette::kShadow);
    // Mirrored for the enemy: the avatar at the screen's edge, the bar towards the middle.
    const float mirror = isPlayer ? 1.0f : -1.0f;
    fighter.avatar = make_image(world, card, "avatar", kCentre, {-mirror * cards::avatarX, 0},
                                cards::avatarSize, "Avatar_Peach", palette::kWhite);
    // barAt.x is -30, so the negation puts the player's bar at 30 and the enemy's at -30, while
    // the avatars go the other way, to -72 and 72.
    const Vec2 barAt{mirror * -cards::barAt.x, cards::barAt.y};
    make_image(world, card, "powerBarBG", kCentre, barAt, cards::barSize, "PowerBar_BG",
               {0.1f, 0.1f, 0.15f, 0.8f});
    auto& bar = make_image(world, card, "powerBar", kCentre, barAt, cards::barSize, "PowerBar_FG",
                           isPlayer ? palette::kGreen : palette::kOrange);
    bar.filled = true;
    fighter.powerBar = bar;
    fighter.powerText =
        make_text(world, card, "powerText", kCentre, {mirror * -cards::powerAt.x, cards::powerAt.y},
                  cards::powerSize, "0", cards::powerFont);
    CheckWiring("TwerkCharacter", {{"animator", fighter.animator},
                                   {"powerBar", fighter.powerBar},
                                   {"avatar", fighter.avatar},
                                   {"powerText", fighter.powerText},
                                   {"body", fighter.body}});
    return fighter;
}

void build_meter(World& world, GameObject& panel) {
    auto& meter = world.create("Meter").add_component<Meter>();
    // The needle and the reading are children of the dial, so they move and hide with it, and
    // valueAt counts from the dial's bottom edge: 268 lies above its height of 190. The tap prompt
    // hangs on the panel instead and can be switched apart from the dial.
    auto& dial = make_image(world, panel, "mainMeter", kBottom, meter::dialAt, meter::dialSize,
                            "MultiplierDial", palette::kWhite);
    meter.mainMeter = dial.object();
    auto& needle = make_image(world, dial.object(), "pointer", kBottom, {0, 0}, meter::needleSize,
                              "MeterNeedle", palette::kWhite);
    auto* rect = needle.object().get_component<engine::RectTransform>();
    rect->pivot = {0.5f, 0.0f};  // turns about the dial's centre
    meter.pointer = rect;
    needle.object().add_component<engine::Rigidbody2D>();
    auto& swing = needle.object().add_component<Pendulum>();
    swing.moveSpeed = 0.0f;  // still until the first turn
    swing.leftAngle = -meter::swingLimit;
    swing.rightAngle = meter::swingLimit;
    meter.pendulum = swing;
    meter.meterPowerText =
        make_text(world, dial.object(), "meterPowerText", kBottom, meter::valueAt, meter::valueSize,
                  "0", meter::valueFont, palette::kYellow);

    GameObject& tap = make_rect(world, panel, "tapMsg", kBottom, meter::tapAt, meter::tapSize);
    add_text(tap, "TAP TO TWERK!", meter::tapFont);
    make_image(world, tap, "hand", kCentre, meter::handAt - meter::tapAt, meter::handSize, "Hand",
               palette::kWhite);
    meter.tapMsg = tap;
    CheckWiring("Meter", {{"mainMeter", meter.mainMeter},
                          {"tapMsg", meter.tapMsg},
                          {"meterPowerText", meter.meterPowerText},
                          {"pointer", meter.pointer},
                          {"pendulum", meter.pendulum}});
}

// The face-off: "120 VS 150" over the stage for the first moments; and the "−N" of every blow.
void build_face_off(World& world, GameObject& canvas, TwerkCharacter& player, TwerkCharacter& enemy,
                    engine::Camera& camera) {
    // Two rounds with the roles swapped: the PowerSize on the player's Body gets the enemy as its
    // opponent, then the enemy's gets the player.
    for (auto [fighter, other] : {std::pair{&player, &enemy}, {&enemy, &player}})
        fighter->object().find_child("Body")->get_component<PowerSize>()->opponent = *other;

    GameObject& panel = make_rect(world, canvas, "faceOff", kCentre, face_off::at, face_off::size);
    auto& show = panel.add_component<FaceOff>();
    show.player = player;
    show.enemy = enemy;
    auto& shade = make_image(world, panel, "faceOffBG", kCentre, {0, 0}, face_off::size,
                             "RoundedPanel", palette::kShadow);
    // Keeps the background out of pointer hits, so it does not catch a tap made over the stage.
    shade.raycast_target = false;
    show.playerPower = make_text(world, panel, "playerPower", kCentre, {-face_off::powerX, 0},
                                 face_off::powerSize, "", face_off::powerFont, palette::kGreen);
    show.enemyPower = make_text(world, panel, "enemyPower", kCentre, {face_off::powerX, 0},
                                face_off::powerSize, "", face_off::powerFont, palette::kOrange);
    auto& vs = make_text(world, panel, "vs", kCentre, {0, 0}, face_off::vsSize, "VS",
                         face_off::vsFont, palette::kYellow);
    // The panel's four graphics, one by one; one added to the panel must join this list to fade
    // with them.
    show.fading = {shade, *show.playerPower, *show.enemyPower, vs};

    GameObject& layer = make_panel(world, canvas, "blowNumbers");
    auto& blows = layer.add_component<BlowFeedback>();
    blows.fighters = {player, enemy};
    blows.camera = camera;
    for (int i = 0; i < 2; ++i) {
        // Anchored at the bottom left, so a position counts from the layer's corner. Both labels
        // start empty and inactive, so nothing shows before a blow lands.
        auto& n = make_text(world, layer, "blowNumber", kBottomLeft, {0, 0}, face_off::numberSize,
                            "", 64, palette::kYellow);
        n.object().set_active(false);
        blows.numbers.emplace_back(n);
    }
}

void build_hud(World& world, GameObject& canvas, TwerkController& battle) {
    const parts::Hud hud = parts::BuildHud(world, canvas);
    battle.levelText = hud.levelText;
    battle.mainCashText = hud.mainCashText;
}

void build_sounds(World& world, TwerkController& battle) {
    battle.audioSource = world.create("audioSource").add_component<engine::AudioSource>();
    battle.win = engine::make_clip("win", 1.5f);
    battle.lose = engine::make_clip("lose", 1.5f);
    battle.confeitiClip = engine::make_clip("confetti", 1.0f);
    battle.punch = engine::make_clip("punch");
    battle.camSwitch = engine::make_clip("whoosh");
    battle.meterClick = engine::make_clip("click", 0.2f);
}

// The reward meter's choices: a taken or declined win and a declined loss go back to the
// runner; a reward taken after a loss (an ad watched) skips the level.
void build_event_wiring(World& world, engine::Ref<TwerkController> battle) {
    GameObject& o = world.create("GameEventListeners");
    // The names are the only tie between an event and its handler: a misspelt one still compiles,
    // but the handler is not called.
    parts::Listen(o, "TwerkWinClaim2x", call(battle, &TwerkController::NextLevel));
    parts::Listen(o, "TwerkWinNoThanks", call(battle, &TwerkController::NextLevel));
    parts::Listen(o, "TwerkLoseNoThanks", call(battle, &TwerkController::NextLevel));
    parts::Listen(o, "TwerkLoseClaim2x", call(battle, &TwerkController::SkipLevel));
}

}  // namespace

// Hands out a reference to the current tuning's own list, not a copy; with no tuning set, the
// check in CurrentTuning fails.
const std::vector<float>& TwerkPowers() {
    return CurrentTuning().enemyPowers;
}

void BuildTwerkScene(World& world) {
    auto sky = engine::make_material("Skybox", palette::kSky);
    sky->main_texture = "Sky_Sunset";
    engine::render_settings().skybox = sky;
    GameObject& cam = build_camera(world);
    GameObject& camPosPlayer =
        build_pose(world, "camPos_player", stage::playerCam, stage::playerCamEuler);
    GameObject& camPosEnemy =
        build_pose(world, "camPos_enemy", stage::enemyCam, stage::enemyCamEuler);
    parts::BuildAds(world);
    build_stage(world);

    GameObject& canvas = make_canvas(world, "Canvas");
    // The controller is created last (below) so that its set-up finds both fighters set.
    GameObject& inGame = make_panel(world, canvas, "inGameScreen");
    // The meter and the fighters' cards go under inGame, so hiding that one panel clears them all.
    // The face-off and the blow numbers hang on the canvas and are not affected.
    build_meter(world, inGame);
    // The cards belong to the fight: the result panels' titles take their place.
    TwerkCharacter& player = build_fighter(world, inGame, "player", true);
    TwerkCharacter& enemy = build_fighter(world, inGame, "enemy", false);
    build_face_off(world, canvas, player, enemy, *cam.get_component<engine::Camera>());

    auto& battle = world.create("TwerkController").add_component<TwerkController>();
    // The buttons and listeners below run after this function has returned, so their calls are
    // bound to this Ref.
    engine::Ref<TwerkController> self = battle;
    battle.winScreen =
        parts::BuildResultScreen(world, canvas, "winScreen", "YOU WIN!", palette::kYellow,
                                 {{"NextLevel", "NEXT", call(self, &TwerkController::NextLevel)}});
    // Each button is a name, a caption and a call; leaving a loss by this one skips the level,
    // unlike the win screen's NEXT.
    battle.loseScreen =
        parts::BuildResultScreen(world, canvas, "loseScreen", "YOU LOST", palette::kOrange,
                                 {{"SkipLevel", "SKIP", call(self, &TwerkController::SkipLevel)}});
    build_hud(world, canvas, battle);
    parts::BuildSpeedMeter(world, canvas);

    battle.player = player;
    battle.enemy = enemy;
    battle.inGameScreen = inGame;
    battle.cam = cam;
    battle.camPos_player = camPosPlayer;
    battle.camPos_enemy = camPosEnemy;
    battle.confeiti =
        parts::BuildEffect(world, "confeiti", stage::confettiAt, {1, 0.8f, 0.3f, 1}, 2.0f);
    battle.hitAss = parts::BuildEffect(world, "hitAss", stage::hitAt, {1, 1, 0.7f, 1}, 0.5f);
    battle.allAvatars = track::palette().avatars;
    battle.allMats = track::palette().skins;
    // Tuning values are taken while the scene is built, so a tuning set later reaches the next
    // scene, not this one.
    battle.Powers = TwerkPowers();
    battle.winCash = CurrentTuning().rewards.battleWin;
    battle.loseCash = CurrentTuning().rewards.battleLoss;
    build_sounds(world, battle);
    build_event_wiring(world, self);
    // Comes last because it looks at the fields as they stand. A reference added to the controller
    // needs its own entry here, since the compiler does not notice one left out; the cash amounts
    // are plain numbers and are not listed.
    CheckWiring("TwerkController", {{"confeiti", battle.confeiti},
                                    {"player", battle.player},
                                    {"enemy", battle.enemy},
                                    {"hitAss", battle.hitAss},
                                    {"allAvatars", battle.allAvatars},
                                    {"allMats", battle.allMats},
                                    {"Powers", battle.Powers},
                                    {"camPos_player", battle.camPos_player},
                                    {"camPos_enemy", battle.camPos_enemy},
                                    {"cam", battle.cam},
                                    {"levelText", battle.levelText},
                                    {"mainCashText", battle.mainCashText},
                                    {"inGameScreen", battle.inGameScreen},
                                    {"winScreen", battle.winScreen},
                                    {"loseScreen", battle.loseScreen},
                                    {"audioSource", battle.audioSource},
                                    {"win", battle.win},
                                    {"lose", battle.lose},
                                    {"confeitiClip", battle.confeitiClip},
                                    {"punch", battle.punch},
                                    {"camSwitch", battle.camSwitch},
                                    {"meterClick", battle.meterClick}});
}

}  // namespace content
