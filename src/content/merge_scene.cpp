/*
 * Builds the merge fight's scene in code and connects its parts to one LevelControl.
 * BuildMergeScene is the entry: it sets up camera, ground and boards, then the pop-up, the
 * controller, the HUD, the book and the result screen, and fills the controller's fields as it
 * goes. No unit is placed yet; the controller gets prefabs from AllTemplates, whose closures run
 * BuildUnit when a unit is made. Buttons call back into the controller, pop-up or book through
 * Refs. The order counts, since creation order decides what lies on top within a canvas, and the
 * closing CheckWiring calls need the fields filled.
 */
#include "content/merge_scene.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "content/merge_hints.h"
#include "content/scene_parts.h"
#include "content/track_palette.h"
#include "content/tuning.h"
#include "content/unit_motion.h"
#include "content/widgets.h"
#include "content/wiring.h"
#include "economy/pendulum_merge.h"
#include "merge/book.h"
#include "merge/cell_highlight.h"
#include "merge/lab_pad.h"
#include "merge/level_control.h"
#include "merge/merge_rules.h"
#include "merge/mutant_unlocked_popup_ui.h"
#include "merge/power.h"

namespace content {

namespace {

using engine::GameObject;
using engine::Mesh;
using engine::PrefabPtr;
using engine::Vec2;
using engine::Vec3;
using engine::Vec4;
using engine::World;
using parts::call;
using namespace widgets;
namespace palette = parts::palette;

//------------------------------------------------------------------------------------------
// Boards and camera (world units). The camera's board pose is LevelControl's; the hero board
// lies nearer to it, the enemy board beyond. Row 0 of each board faces the other board.
//------------------------------------------------------------------------------------------
namespace board {
// The 10-unit plate at scale 0.8 is 8 world units deep, so the hero board runs from z -10.3 to
// -2.3 and the enemy board from -0.9 to 7.1, with a gap of 1.4 between them. Cells are 2.0 * 0.8 =
// 1.6 world units apart.
constexpr float centreX = 1000.0f;
constexpr float heroZ = -6.3f, enemyZ = 3.1f;  // board centres
constexpr float scale = 0.8f;                  // of the board roots (their plate is 10 x 10)
constexpr float spacing = 2.0f;                // between cells, in the root's units
constexpr float fieldOfView = 64.0f;
}  // namespace board

namespace unit {
constexpr float bodyBase = 0.8f, bodyStep = 0.06f;  // the model's scale by ladder index
constexpr float barWidth = 1.2f, barHeight = 0.16f;
}  // namespace unit

// Colours by ladder index: lab 1 warm to cool, lab 2 in candy tones, enemies in reds.
Vec4 LadderColour(int kind, int k) {
    static const Vec4 lab1[] = {
        {1.0f, 0.85f, 0.3f, 1},   {1.0f, 0.62f, 0.25f, 1}, {0.95f, 0.4f, 0.35f, 1},
        {0.9f, 0.35f, 0.65f, 1},  {0.65f, 0.4f, 0.95f, 1}, {0.35f, 0.5f, 1.0f, 1},
        {0.25f, 0.75f, 0.95f, 1}, {0.25f, 0.85f, 0.6f, 1}, {0.45f, 0.9f, 0.3f, 1},
        {0.85f, 0.9f, 0.25f, 1},  {1.0f, 1.0f, 1.0f, 1}};
    // The clamp guards the table's 11 entries; the enemy formula below uses k as given.
    const Vec4 c = lab1[std::clamp(k, 0, 10)];
    // Lab 2 mixes lab 1's channels into a lighter range: step 0, (1.0, 0.85, 0.3), becomes (0.65,
    // 0.9, 0.94). No channel falls below 0.5, which keeps the tones pale.
    if (kind == 1) return {0.5f + 0.5f * c.z, 0.55f + 0.35f * c.x, 0.6f + 0.4f * c.y, 1};
    if (kind == 2) return {0.55f + 0.04f * float(k), 0.18f + 0.02f * float(k), 0.2f, 1};
    return c;
}

// Indexed by kind: 0 is lab 1, 1 is lab 2, 2 is the enemies. Templates::kinds uses the same order,
// and BuildUnit's tests on kind rely on it.
const char* kKindNames[] = {"Tumbo_", "TumboLab2_", "Enemy_"};

//------------------------------------------------------------------------------------------
// Unit templates
//------------------------------------------------------------------------------------------
struct Templates {
    // Entry k of a list is ladder step k, so a step found with PowerX, or a step plus one, can
    // index it directly.
    std::vector<PrefabPtr> kinds[3];  // lab 1, lab 2, enemies
};
// Declared ahead because the two need each other: BuildUnit links to the next step's prefab, and
// the prefabs in AllTemplates call BuildUnit.
const Templates& AllTemplates();

// Makes one unit for a kind and a ladder step, where k must lie in 0 to kLadderSize - 1 since it
// indexes kPowers unchecked. The root holds the Power, sound and hit particles; Model below it
// carries the animation and the enemy's half turn, and Body below that the size. The health bar
// hangs on the root, so neither the turn nor the size reaches it.
GameObject& BuildUnit(World& world, int kind, int k) {
    const int power = merge::kPowers[std::size_t(k)];
    GameObject& root = world.create(kKindNames[kind] + std::to_string(power));
    GameObject& model = world.create("Model", &root);
    if (kind == 2) model.set_local_rotation(engine::euler(0, 180, 0));  // enemies face the heroes
    auto& animator = model.add_component<engine::Animator>();
    model.add_component<UnitMotion>().animator = animator;
    GameObject& body = world.create("Body", &model);
    const float s = unit::bodyBase + unit::bodyStep * float(k);
    body.set_local_scale(Vec3(s));
    auto& skin = body.add_component<engine::SkinnedMeshRenderer>();
    skin.material = engine::make_material(
        std::string(kKindNames[kind]) + "Skin" + std::to_string(k), LadderColour(kind, k));
    // Shape weight 1 goes from 15 at step 0 to 45 at step 10, so a stronger unit differs in shape
    // as well as in size.
    skin.set_blend_shape_weight(1, 15.0f + 3.0f * float(k));
    if (kind == 1)  // lab 2 wears a crest
        track::MakeMesh(world, body, "crest", Mesh::Cone, {0, 2.2f, 0}, {0.6f, 0.6f, 0.6f},
                        engine::make_material("Crest", {0.3f, 0.95f, 0.85f, 1}));
    if (kind == 2)  // enemies wear horns
        for (float side : {-1.0f, 1.0f})
            track::MakeMesh(world, body, "horn", Mesh::Cone, {0.28f * side, 2.0f, 0},
                            {0.25f, 0.5f, 0.25f},
                            engine::make_material("Horn", {0.2f, 0.15f, 0.15f, 1}));

    // The health bar over the head, turned to the camera.
    GameObject& holder = world.create("barHolder", &root);
    // The height follows the body's scale: 2 * 0.8 + 0.45 = 2.05 at step 0 and 3.25 at step 10, so
    // the bar keeps clear of taller models.
    holder.set_local_position({0, 2.0f * s + 0.45f, 0});
    track::MakeMesh(world, holder, "barBack", Mesh::Box, {0, 0, 0},
                    {unit::barWidth + 0.08f, unit::barHeight + 0.08f, 0.02f},
                    engine::make_material("BarBack", {0.1f, 0.1f, 0.15f, 1}));
    // The fill is deeper than the back plate and shifted a little to -z, so their front faces
    // don't coincide and flicker.
    GameObject& fill =
        track::MakeMesh(world, holder, "xpPowerBar", Mesh::Box, {0, 0, -0.01f},
                        {unit::barWidth, unit::barHeight, 0.03f},
                        engine::make_material("BarFill", kind == 2 ? Vec4{0.95f, 0.25f, 0.2f, 1}
                                                                   : Vec4{0.3f, 0.85f, 0.35f, 1}));
    // This Image is shared by two components: Power gets it as xpPowerBar, and UnitBar gets it
    // together with the mesh and its full width.
    auto& image = fill.add_component<engine::Image>();
    image.filled = true;
    auto& look = fill.add_component<UnitBar>();
    look.bar = image;
    look.fill = fill;
    look.width = unit::barWidth;

    root.add_component<engine::AudioSource>();
    auto& fx = root.add_component<engine::ParticleSystem>();
    fx.play_on_awake = false;
    fx.color = kind == 2 ? Vec4{1.0f, 0.9f, 0.5f, 1} : Vec4{1.0f, 0.5f, 0.4f, 1};
    fx.lifetime = 0.35f;
    fx.sparks = 6;  // a blow every second from every unit: small bursts

    auto& p = root.add_component<Power>();
    // Kind 0 gives isLab2 false and isTumbo true, kind 1 both true, kind 2 both false.
    // HeroHitPoints is shared by the two labs, so at equal steps they start with the same health.
    p.isLab2 = kind == 1;
    p.isTumbo = kind != 2;
    p.power = power;
    p.xpPower = kind == 2 ? EnemyHitPoints(k) : HeroHitPoints(k);
    p.xpPowerBar = image;
    p.hit = fx;
    // Pictures are numbered across both labs: lab 1 takes 0 to 10 and lab 2 continues from 11, so
    // lab 2's step 2 is Portrait_13. PopupPower and the renderSprites lists use the same
    // numbering. Enemies take lab 1's numbers.
    p.mySprite = "Portrait_" + std::to_string(kind == 1 ? 11 + k : k);
    // The link stays within the kind, so following it keeps lab 1 and lab 2 apart, and the top
    // step is left without one. Calling AllTemplates here works because BuildUnit runs when a
    // prefab is made into a unit, after the table is complete.
    if (k + 1 < merge::kLadderSize) p.nextCube = AllTemplates().kinds[kind][std::size_t(k + 1)];
    return root;
}

const Templates& AllTemplates() {
    // Built on the first call and kept for the whole run. Filling the table makes no units; it
    // stores names and closures, which must capture kind and k by value because the loop variables
    // are gone when a closure runs. Calling BuildUnit inside this initialiser would re-enter
    // AllTemplates while its static is still being set up.
    static const Templates t = [] {
        Templates out;
        for (int kind = 0; kind < 3; ++kind)
            for (int k = 0; k < merge::kLadderSize; ++k)
                out.kinds[kind].push_back(std::make_shared<engine::Prefab>(engine::Prefab{
                    kKindNames[kind] + std::to_string(merge::kPowers[std::size_t(k)]),
                    [kind, k](World& w) -> GameObject& { return BuildUnit(w, kind, k); }}));
        return out;
    }();
    return t;
}

//------------------------------------------------------------------------------------------
// Small behaviours of the scene's screens
//------------------------------------------------------------------------------------------
// Lays the cards of a book page out in rows inside its own rectangle, as a layout group in a
// scroll view would: a finger dragged up or down over it scrolls the rows, and a card shows
// only while it lies whole inside the rectangle (the screens draw no clipping).
class CardGrid : public engine::Component {
  public:
    // A little larger than CardTemplate's 146 x 180 cards, which leaves gaps of 10 units.
    Vec2 cell{156, 190};
    int columns = 3;
    // A page starts at its first row again whenever it is enabled.
    void on_enable() override { offset_ = 0.0f; }
    void late_update() override {
        auto* own = get_component<engine::RectTransform>();
        if (!own) return;
        const Vec2 screen = engine::ui().screen_size;
        const engine::ScreenRect area = own->screen_rect(screen);
        const float scale = engine::layout_scale(screen);
        // area is in screen pixels; dividing by the layout scale brings it to the units of cell
        // and anchored_position. The pointer's movement below gets the same treatment.
        const float height = area.h / scale;  // the view's height, layout units

        std::vector<GameObject*> cards;
        // Cards that are switched off still count: the grid itself hides the ones outside the
        // view, and leaving them out would pull the others into their places.
        for (GameObject* card : object().children())
            if (!card->destroyed() && card->get_component<engine::RectTransform>())
                cards.push_back(card);
        // Rounds up, so 11 cards in 3 columns give 13 / 3 = 4 rows. With a view 570 high, most is
        // then 4 * 190 - 570 = 190, one row of scrolling; when the rows fit it is 0 and the grid
        // stays put.
        const int rows = (int(cards.size()) + columns - 1) / columns;
        const float most = std::max(0.0f, float(rows) * cell.y - height);

        const engine::Input& in = engine::input();
        // A drag must start inside the view but may leave it; it lasts until the pointer is
        // released.
        if (in.pointer_pressed()) dragging_ = area.contains(in.pointer_position());
        if (!in.pointer_held()) dragging_ = false;
        if (dragging_) offset_ -= in.pointer_delta().y / scale;  // a finger up shows rows below
        // On release the offset jumps to the nearest row: 120 goes to 190, 80 to 0. Resting on
        // whole rows matters because a card cut by the edge is hidden entirely. The clamp comes
        // after it, so the rounding can't push past the end.
        if (!dragging_) offset_ = std::round(offset_ / cell.y) * cell.y;  // whole rows at rest
        offset_ = std::clamp(offset_, 0.0f, most);

        for (std::size_t i = 0; i < cards.size(); ++i) {
            auto* rect = cards[i]->get_component<engine::RectTransform>();
            const int col = int(i) % columns, row = int(i) / columns;
            // Anchored to the top centre, three columns sit at x = -156, 0 and 156, and at offset
            // 0 the first row's centre is 95 below the view's top.
            rect->set_anchor({0.5f, 1.0f});
            const float top = float(row) * cell.y - offset_;  // below the view's top
            rect->anchored_position = {(float(col) - float(columns - 1) * 0.5f) * cell.x,
                                       -top - cell.y * 0.5f};
            // The half unit absorbs rounding, or a row that fits exactly could blink out. At
            // offset 190 in a 570 view, row 0 has top -190 and is hidden, while row 3 runs from
            // 380 to 570 and shows.
            const bool inside = top >= -0.5f && top + cell.y <= height + 0.5f;
            if (cards[i]->active_self() != inside) cards[i]->set_active(inside);
        }
    }
    float offset() const { return offset_; }

  private:
    float offset_ = 0.0f;
    bool dragging_ = false;
};

// The result screen's title, following the logo's picture.
class LogoCaption : public engine::Component {
  public:
    engine::Ref<engine::Image> logo;
    engine::Ref<engine::Text> caption;
    std::string winLogo;
    void update() override {
        // Polls the picture instead of being told the result, so the caption follows whenever the
        // logo is swapped. A picture other than winLogo reads as a defeat.
        if (logo && caption) caption->text = logo->sprite == winLogo ? "VICTORY!" : "DEFEAT";
    }
};

//------------------------------------------------------------------------------------------
// Screens (540 x 960 reference layout, y up)
//------------------------------------------------------------------------------------------
namespace layout {
// The bottom row fills the 540 width closely: the fight button reaches 84 to either side, the buy
// buttons run from 92 to 264, and the edge is at 270. Widening one means moving the others.
constexpr Vec2 buyLeft{-178, 86}, buyRight{178, 86}, buySize{172, 128};
constexpr Vec2 fightAt{0, 86}, fightSize{168, 112};
constexpr Vec2 autoAt{0, 196}, autoSize{120, 60};
constexpr Vec2 labAt{60, -170}, labSize{96, 64};
constexpr Vec2 bookAt{60, -60}, bookSize{84, 84};
constexpr Vec2 bossAt{0, -205}, bossBarSize{210, 26}, bossImgSize{70, 70};
constexpr float bossImgX = 150;
constexpr Vec2 sideBarSize{200, 20};
}  // namespace layout

// Hands back two parts of the new button: its text through label, for which the callers pass the
// controller's own field, and its background Image as the result.
engine::Image& BuyButton(World& world, GameObject& canvas, const char* name, Vec2 at,
                         const char* title, engine::Ref<engine::Text>& label, const char* labelName,
                         std::function<void()> op) {
    auto& button = make_button(world, canvas, name, kBottom, at, layout::buySize, "BuyButton",
                               palette::kGreen, "", 30, std::move(op));
    GameObject& o = button.object();
    make_text(world, o, "title", kCentre, {0, 38}, {160, 40}, title, 26);
    make_image(world, o, "unitIcon", kCentre, {0, -4}, {52, 52}, "Avatar_Gold", palette::kWhite);
    label = make_text(world, o, labelName, kCentre, {0, -44}, {160, 36}, "", 28, palette::kYellow);
    return *o.get_component<engine::Image>();
}

// handAt is measured from the bubble's centre, not from the screen. For tutObject1, at 320 above
// the bottom edge, {-132, -150} puts the hand at height 170, just over the left buy button, whose
// top is at 86 + 64 = 150. With nullopt no hand is made.
GameObject& Hint(World& world, GameObject& canvas, const char* name, Vec2 anchor, Vec2 at,
                 const char* text, std::optional<Vec2> handAt) {
    GameObject& o = make_rect(world, canvas, name, anchor, at, {440, 64});
    make_image(world, o, "bubble", kCentre, {0, 0}, {440, 64}, "RoundedPanel", palette::kShadow);
    make_text(world, o, "text", kCentre, {0, 0}, {420, 60}, text, 30, palette::kYellow);
    if (handAt) make_image(world, o, "hand", kCentre, *handAt, {64, 64}, "Hand", palette::kWhite);
    return o;
}

void BuildBoardHud(World& world, GameObject& canvas, LevelControl& lc) {
    engine::Ref<LevelControl> self = lc;
    // Each unit's power under it, beneath every other part of the screen.
    make_panel(world, canvas, "powerLabels").add_component<PowerLabels>().levelControl = self;
    const parts::Hud hud = parts::BuildHud(world, canvas);
    lc.lvlText = hud.levelText;
    lc.mainCashText = hud.mainCashText;

    // Boss progress: this boss, the bar to the next one, the next boss.
    GameObject& boss = make_rect(world, canvas, "bossProgress", kTop, layout::bossAt, {420, 80});
    make_image(world, boss, "bossBarBG", kCentre, {0, 0}, layout::bossBarSize, "PowerBar_BG",
               {0.1f, 0.1f, 0.15f, 0.8f});
    auto& bar = make_image(world, boss, "curNextEnemyBar", kCentre, {0, 0}, layout::bossBarSize,
                           "PowerBar_FG", palette::kOrange);
    bar.filled = true;
    lc.curNextEnemyBar = bar;
    lc.currentEnemyImg = make_image(world, boss, "currentEnemyImg", kCentre, {-layout::bossImgX, 0},
                                    layout::bossImgSize, "BossAvatar", palette::kWhite);
    lc.nextEnemyImg = make_image(world, boss, "nextEnemyImg", kCentre, {layout::bossImgX, 0},
                                 layout::bossImgSize, "BossAvatar", {0.55f, 0.55f, 0.6f, 1});

    // Side bars (their holders stay hidden; the bars follow the fight all the same).
    for (bool hero : {true, false}) {
        GameObject& holder = make_rect(world, canvas, hero ? "playerBarHolder" : "enemyBarHolder",
                                       kTop, {hero ? -120.0f : 120.0f, -260}, layout::sideBarSize);
        make_image(world, holder, "back", kCentre, {0, 0}, layout::sideBarSize, "PowerBar_BG",
                   {0.1f, 0.1f, 0.15f, 0.8f});
        auto& side = make_image(world, holder, hero ? "playerBar" : "enemyBar", kCentre, {0, 0},
                                layout::sideBarSize, "PowerBar_FG",
                                hero ? palette::kGreen : palette::kOrange);
        side.filled = true;
        (hero ? lc.playerBar : lc.enemyBar) = side;
    }

    // The four buy buttons share two places: lab 1's pair and lab 2's pair lie on top of each
    // other, so one pair has to be hidden while the other is in use.
    lc.level1Btn =
        BuyButton(world, canvas, "GenerateBasicCube", layout::buyLeft, "BUY", lc.inventoryText,
                  "inventoryText", call(self, &LevelControl::GenerateBasicCube));
    lc.level2Btn = BuyButton(world, canvas, "GenerateBasicCube2", layout::buyRight, "BUY x2",
                             lc.inventoryText2, "inventoryText2",
                             call(self, &LevelControl::GenerateBasicCube2));
    lc.level12Btn =
        BuyButton(world, canvas, "GenerateBasicCube12", layout::buyLeft, "LAB 2", lc.inventoryText3,
                  "inventoryText3", call(self, &LevelControl::GenerateBasicCube12));
    lc.level13Btn = BuyButton(world, canvas, "GenerateBasicCube13", layout::buyRight, "LAB 2 x2",
                              lc.inventoryText4, "inventoryText4",
                              call(self, &LevelControl::GenerateBasicCube13));
    lc.level1 = "BuyButton_Tumbo2";
    lc.level1Ad = "BuyButton_Tumbo2_Ad";
    lc.level2 = "BuyButton_Tumbo4";
    lc.level2Ad = "BuyButton_Tumbo4_Ad";
    lc.level12 = "BuyButton_Lab2";
    lc.level12Ad = "BuyButton_Lab2_Empty";
    lc.level13 = "BuyButton_Lab2x2";
    lc.level13Ad = "BuyButton_Lab2x2_Empty";

    auto& fight = make_button(world, canvas, "StartFighting", kBottom, layout::fightAt,
                              layout::fightSize, "FightButton", palette::kOrange, "", 40,
                              call(self, &LevelControl::StartFighting));
    lc.fightText = make_text(world, fight.object(), "fightText", kCentre, {0, 0}, layout::fightSize,
                             "FIGHT!", 40);
    auto& autoMerge =
        make_button(world, canvas, "AutoMerge", kBottom, layout::autoAt, layout::autoSize, "Button",
                    palette::kBlue, "AUTO", 26, call(self, &LevelControl::AutoMerge));
    lc.AutoMergeBtn = autoMerge.object();
    auto& merging = make_text(world, canvas, "AutoMergingShow", kCentre, {0, 60}, {400, 60},
                              "AUTO MERGE...", 40, palette::kYellow);
    lc.AutoMergingShow = merging.object();
    auto& lab =
        make_button(world, canvas, "Restart", kTopLeft, layout::labAt, layout::labSize, "Button",
                    palette::kBlue, "LAB", 28, call(self, &LevelControl::Restart));
    lc.backToLabBtn = lab.object();

    lc.tutObject1 = Hint(world, canvas, "tutObject1", kBottom, {0, 320}, "Tap BUY for a fighter",
                         Vec2{-132, -150});
    // The drag step's hand moves on the board itself, from the starter to the bought fighter.
    lc.tutObject2 = Hint(world, canvas, "tutObject2", kCentre, {0, 92},
                         "Drag to merge the twins", std::nullopt);
    lc.tutObject3 =
        Hint(world, canvas, "tutObject3", kBottom, {0, 330}, "Now FIGHT!", Vec2{0, -60});
    GameObject& path = make_panel(world, canvas, "dragPath");
    // DragPath sits on this panel and not on the hand, because it switches the hand off and must
    // go on being updated to switch it on again. It follows tutObject2, so that hint has to exist
    // first.
    auto& drag = path.add_component<DragPath>();
    drag.levelControl = self;
    drag.hint = lc.tutObject2;
    // Anchored at the bottom left because DragPath writes layout positions measured from that
    // corner. It starts hidden until update finds a pair to show.
    auto& hand =
        make_image(world, path, "hand", kBottomLeft, {0, 0}, {64, 64}, "Hand", palette::kWhite);
    drag.hand = hand.object().get_component<engine::RectTransform>();
    hand.object().set_active(false);
}

// The result screen: picture and logo, the best character's figure, the multiplier bar.
void BuildResultScreen(World& world, GameObject& canvas, LevelControl& lc) {
    engine::Ref<LevelControl> self = lc;
    GameObject& screen = make_panel(world, canvas, "levelCompleteScreen");
    lc.levelCompleteScreen = screen;
    lc.BG = fill_parent(make_image(world, screen, "BG", kCentre, {0, 0}, engine::kReferenceScreen,
                                   "", {0.12f, 0.12f, 0.25f, 0.85f}, true));
    lc.winBG = "ResultBG_Win";
    lc.loseBG = "ResultBG_Lose";
    lc.logo = make_image(world, screen, "logo", kCentre, {0, 330}, {420, 110}, "RoundedPanel",
                         palette::kYellow);
    lc.winLogo = "Logo_Victory";
    lc.loseLogo = "Logo_Defeat";
    // The caption's text is a child of the logo and moves with it; this component reads the logo's
    // picture, which is why it gets the same winLogo name as the controller.
    auto& caption = world.create("logoCaption", &screen).add_component<LogoCaption>();
    caption.logo = lc.logo;
    caption.winLogo = lc.winLogo;
    caption.caption = make_text(world, lc.logo->object(), "title", kCentre, {0, 0}, {400, 100},
                                "VICTORY!", 64, palette::kInk);

    GameObject& figures = make_rect(world, screen, "UICharacters", kCentre, {0, 180}, {220, 220});
    // Index n runs through both labs as the portrait numbers do: n = 13 is lab 2, step 2, drawn
    // 140 x 160. The figures are stacked in one place and start hidden; showing two at once would
    // overlap them.
    for (int n = 0; n < 2 * merge::kLadderSize; ++n) {
        const int kind = n < merge::kLadderSize ? 0 : 1;
        const int k = n % merge::kLadderSize;
        auto& figure = make_image(world, figures, "Figure_" + std::to_string(n), kCentre, {0, 0},
                                  {130 + 5.0f * float(k), 150 + 5.0f * float(k)}, "Avatar",
                                  LadderColour(kind, k));
        make_text(world, figure.object(), "power", kCentre, {0, -108}, {200, 36},
                  std::to_string(merge::kPowers[std::size_t(k)]), 28);
        figure.object().set_active(false);
        lc.UICharacters.push_back(figure.object());
    }

    lc.Pointer = parts::BuildRewardBar(world, screen, {0, -40});
    lc.multiplierText = make_text(world, screen, "multiplierText", kCentre, {0, 20}, {160, 44},
                                  "x5", 40, palette::kYellow);
    lc.cashText = make_text(world, screen, "cashText", kCentre, {0, -120}, {300, 70}, "+1500", 56);
    auto& claim =
        make_button(world, screen, "Claim2X", kCentre, {0, -220}, {340, 90}, "ClaimButton",
                    palette::kGreen, "CLAIM", 36, call(self, &LevelControl::Claim2X));
    make_image(world, claim.object(), "adIcon", kCentre, {-125, 0}, {54, 54}, "ad",
               palette::kWhite);
    GameObject& no = make_rect(world, screen, "NothanksBtn", kCentre, {0, -315}, {240, 56});
    make_button(world, no, "MoThanks", kCentre, {0, 0}, {240, 56}, "", palette::kClear,
                "No, thanks", 28, call(self, &LevelControl::MoThanks));
    lc.NothanksBtn = no;
}

MutantUnlockedPopUpUI& BuildPopup(World& world, GameObject& canvas) {
    GameObject& o = make_panel(world, canvas, "newMutantUnlockedPOPUP");
    auto& popup = o.add_component<MutantUnlockedPopUpUI>();
    engine::Ref<MutantUnlockedPopUpUI> self = popup;
    // What the player sees hangs under MainPanel while the component sits on its parent, so the
    // panel can be hidden without switching off the component. levelControl is left unset here and
    // filled by BuildMergeScene, since the controller doesn't exist yet.
    GameObject& panel = make_panel(world, o, "MainPanel");
    popup.MainPanel = panel;
    fill_parent(make_image(world, panel, "shade", kCentre, {0, 0}, engine::kReferenceScreen, "",
                           palette::kShadow, true));
    auto& card = make_image(world, panel, "card", kCentre, {0, 0}, {420, 540}, "RoundedPanel",
                            palette::kPanel, true);
    GameObject& c = card.object();
    make_text(world, c, "title", kCentre, {0, 220}, {400, 60}, "NEW FIGHTER!", 46,
              palette::kYellow);
    popup.RenderImage = make_image(world, c, "RenderImage", kCentre, {0, 88}, {180, 196}, "Avatar",
                                   palette::kWhite);
    // Derives its number from RenderImage's picture, so whoever changes the picture needs no
    // second call to update the power.
    auto& power = c.add_component<PopupPower>();
    power.popup = popup;
    power.label =
        make_text(world, c, "powerLabel", kCentre, {0, -36}, {300, 44}, "", 36, palette::kYellow);
    make_image(world, c, "heart", kCentre, {-150, -96}, {44, 44}, "Heart", palette::kPink);
    popup.hearText = make_text(world, c, "hearText", kCentre, {-60, -96}, {150, 50}, "0", 32);
    make_image(world, c, "star", kCentre, {40, -96}, {44, 44}, "Star", palette::kYellow);
    popup.powerText = make_text(world, c, "powerText", kCentre, {125, -96}, {150, 50}, "0", 32);
    auto& claim =
        make_button(world, c, "Claim", kCentre, {0, -186}, {300, 80}, "ClaimButton",
                    palette::kGreen, "+100", 36, call(self, &MutantUnlockedPopUpUI::Claim));
    make_image(world, claim.object(), "adIcon", kCentre, {-110, 0}, {48, 48}, "ad",
               palette::kWhite);
    make_button(world, c, "ClosePopup", kCentre, {180, 240}, {56, 56}, "Close", palette::kWhite, "",
                20, call(self, &MutantUnlockedPopUpUI::ClosePopup));
    // Entry n is Portrait_n, lab 1 first and then lab 2, 22 in total with a ladder of 11. The name
    // has to keep the form that PowerOfPicture reads, or the power text stays empty.
    for (int n = 0; n < 2 * merge::kLadderSize; ++n)
        popup.renderSprites.push_back("Portrait_" + std::to_string(n));
    return popup;
}

PrefabPtr CardTemplate() {
    // One shared prefab, made on the first call; its closure builds a fresh card for each
    // instance. The RectTransform is added by hand and is needed, as CardGrid ignores children
    // that lack one.
    static const PrefabPtr card = std::make_shared<engine::Prefab>(engine::Prefab{
        "MiniPOPUp", [](World& w) -> GameObject& {
            GameObject& o = w.create("MiniPOPUp");
            auto& rect = o.add_component<engine::RectTransform>();
            rect.size = {146, 180};
            auto& bg = o.add_component<engine::Image>();
            bg.sprite = "RoundedPanel";
            bg.color = palette::kShadow;
            // The card's panel takes no taps, and scrolling still works over it because CardGrid
            // reads the pointer directly.
            bg.raycast_target = false;
            auto& mini = o.add_component<MiniPOPUP>();
            mini.RenderImage = make_image(w, o, "RenderImage", kCentre, {0, 22}, {110, 120},
                                          "Avatar", palette::kWhite);
            mini.hearText = make_text(w, o, "hearText", kCentre, {-36, -66}, {70, 36}, "?", 26);
            mini.powerText = make_text(w, o, "powerText", kCentre, {36, -66}, {70, 36}, "?", 26,
                                       palette::kYellow);
            // Two lists in step: entry n of xpPower belongs to picture n. The health depends on
            // the ladder step alone, so entries 2 and 13 hold the same value.
            for (int n = 0; n < 2 * merge::kLadderSize; ++n) {
                mini.renderSprites.push_back("Portrait_" + std::to_string(n));
                mini.xpPower.push_back(HeroHitPoints(n % merge::kLadderSize));
            }
            return o;
        }});
    return card;
}

namespace book {  // the lab book's page, inside the 540 x 960 layout on every screen shape
constexpr Vec2 pageAt{0, -10}, pageSize{500, 780};  // -400 … 380
constexpr Vec2 titleAt{0, 330}, titleSize{320, 60};
constexpr Vec2 closeAt{212, 338}, closeSize{56, 56};
constexpr Vec2 tabLeft{-100, 252}, tabRight{100, 252}, tabSize{180, 64};
// Fits CardGrid's defaults: 3 * 156 = 468 within the 480 width and 3 * 190 = 570 for exactly three
// rows. A height that isn't a multiple of the row would leave an empty strip, since cut cards are
// hidden. The top at 185 clears the tabs, whose lower edge is 252 - 32 = 220.
constexpr Vec2 cardsAt{0, -100}, cardsSize{480, 570};  // -385 … 185, under the tabs
}  // namespace book

void BuildBook(World& world, GameObject& canvas, GameObject& hud) {
    // The book lives on the pop-up canvas but its open button goes on the HUD, so the two are
    // joined by an ObjectRef copied into the handlers. Opening and closing just switch the root
    // object on and off.
    GameObject& o = make_panel(world, canvas, "Book");
    fill_parent(make_image(world, o, "shade", kCentre, {0, 0}, engine::kReferenceScreen, "",
                           palette::kShadow, true));
    make_image(world, o, "page", kCentre, book::pageAt, book::pageSize, "RoundedPanel",
               palette::kPanel, true);
    make_text(world, o, "title", kCentre, book::titleAt, book::titleSize, "LAB BOOK", 44,
              palette::kYellow);
    auto& book = o.add_component<Book>();
    engine::Ref<Book> self = book;
    book.Lab1Btn = make_button(world, o, "OpenLab1", kCentre, book::tabLeft, book::tabSize,
                               "Button", palette::kBlue, "LAB 1", 30, call(self, &Book::OpenLab1))
                       .object();
    book.Lab2Btn = make_button(world, o, "OpenLab2", kCentre, book::tabRight, book::tabSize,
                               "Button", palette::kPink, "LAB 2", 30, call(self, &Book::OpenLab2))
                       .object();
    // Lab1 and Lab2 are the sized pages; the panel inside each is the parent the cards go under.
    // CardGrid lays out its own object's children, so it has to sit on that same panel.
    for (int lab = 1; lab <= 2; ++lab) {
        GameObject& page = make_rect(world, o, lab == 1 ? "Lab1" : "Lab2", kCentre, book::cardsAt,
                                     book::cardsSize);
        GameObject& cards = make_panel(world, page, lab == 1 ? "parent_1" : "parent_2");
        cards.add_component<CardGrid>();
        (lab == 1 ? book.Lab1 : book.Lab2) = page;
        (lab == 1 ? book.parent_1 : book.parent_2) = cards;
    }
    book.MiniPOPUp = CardTemplate();
    engine::ObjectRef bookRef = o;
    make_button(world, o, "CloseBook", kCentre, book::closeAt, book::closeSize, "Close",
                palette::kWhite, "", 20, [bookRef] { engine::set_active(bookRef, false); });
    make_button(world, hud, "OpenBook", kTopLeft, layout::bookAt, layout::bookSize, "Book",
                palette::kPink, "BOOK", 24, [bookRef] { engine::set_active(bookRef, true); });
    o.set_active(false);
}

//------------------------------------------------------------------------------------------
// The 3D part
//------------------------------------------------------------------------------------------
GameObject& BuildCamera(World& world) {
    GameObject& cam = world.create("Main Camera");
    cam.set_tag("MainCamera");
    // The start pose comes from LevelControl's constants, so the controller and the scene can't
    // disagree about the board view.
    cam.set_local_position(LevelControl::kCameraPosition);
    cam.set_local_rotation(engine::euler(LevelControl::kCameraPitch, 0, 0));
    auto& c = cam.add_component<engine::Camera>();
    c.field_of_view = board::fieldOfView;
    c.background = {0.45f, 0.72f, 0.6f, 1};
    return cam;
}

void BuildGround(World& world) {
    GameObject& ground = world.create("Ground");
    ground.set_layer(LevelControl::kGroundLayer);
    ground.set_local_position({board::centreX, 0, -4});
    // A 10 x 10 plane at scale 8 covers 80 x 80 world units, far past both boards. Children
    // inherit the scale, so the sand's 0.9 x 0.6 below becomes 7.2 x 4.8 and its z offset of 0.1
    // becomes 0.8.
    ground.set_local_scale({8, 1, 8});
    ground.add_component<engine::PlaneCollider>();
    auto& mr = ground.add_component<engine::MeshRenderer>();
    mr.mesh = Mesh::Plane;
    mr.set_material(engine::make_material("Arena", {0.42f, 0.68f, 0.4f, 1}));
    // A sand ring between the boards, where the fight happens.
    track::MakeMesh(world, ground, "arenaSand", Mesh::Cylinder, {0, 0.005f, 0.1f},
                    {0.9f, 0.001f, 0.6f}, engine::make_material("Sand", {0.86f, 0.78f, 0.55f, 1}));
}

// A board: root (its own plate), rows, cells. Hero cells carry a highlight and a pick volume.
GameObject& BuildBoard(World& world, const char* rootName, bool heroes, float z) {
    GameObject& root = world.create(rootName);
    root.set_local_position({board::centreX, 0.02f, z});
    root.set_local_scale(Vec3(board::scale));
    auto& plate = root.add_component<engine::MeshRenderer>();
    plate.mesh = Mesh::Plane;
    plate.set_material(
        engine::make_material(heroes ? "HeroBoard" : "EnemyBoard",
                              heroes ? Vec4{0.3f, 0.42f, 0.75f, 1} : Vec4{0.62f, 0.3f, 0.32f, 1}));
    // Tiles and glows go under a separate, unscaled root, so their positions and sizes are in
    // world units, and the cells themselves start without children.
    GameObject& tiles = world.create(std::string(rootName) + "Tiles");
    const int rows = heroes ? merge_board::kHeroRows : merge_board::kEnemyRows;
    const int cells = heroes ? merge_board::kHeroCells : merge_board::kEnemyCells;
    const auto tileLook =
        engine::make_material(heroes ? "HeroTile" : "EnemyTile",
                              heroes ? Vec4{0.45f, 0.58f, 0.9f, 1} : Vec4{0.78f, 0.45f, 0.45f, 1});
    const auto glowLook = engine::make_material("Highlight", {1.0f, 0.9f, 0.3f, 1});
    for (int r = 0; r < rows; ++r) {
        GameObject& row = world.create("Row_" + std::to_string(r), &root);
        // Row 0 faces the other board.
        const float rz =
            (heroes ? 1.0f : -1.0f) * (float(rows - 1) * 0.5f - float(r)) * board::spacing;
        // For four hero rows rz is 3, 1, -1, -3: row 0 gets the highest z, towards the enemy
        // board. The enemy sign is reversed, so its row 0 gets the lowest.
        row.set_local_position({0, 0, rz});
        for (int c = 0; c < cells; ++c) {
            const std::string name = std::string(heroes ? "Cell_" : "EnemyCell_") +
                                     std::to_string(r) + "_" + std::to_string(c);
            GameObject& cell = world.create(name, &row);
            cell.set_local_position({(float(c) - float(cells - 1) * 0.5f) * board::spacing, 0, 0});
            // The cell's world position worked out by hand, because the tile isn't its child: a
            // cell at x -3 in a row at rz 3 of the hero board lands at x 1000 - 2.4 = 997.6 and z
            // -6.3 + 2.4 = -3.9. It must change along with the root's position or scale.
            const Vec3 at = Vec3(board::centreX, 0.03f, z) +
                            board::scale * Vec3(cell.local_position().x, 0, rz);
            if (!heroes) continue;  // the enemy plate is enough: fewer things to draw
            track::MakeMesh(world, tiles, name + "_tile", Mesh::Box, at,
                            Vec3(board::spacing * board::scale * 0.86f, 0.04f,
                                 board::spacing * board::scale * 0.86f),
                            tileLook);
            cell.set_layer(LevelControl::kGridLayer);
            auto& volume = cell.add_component<engine::BoxCollider>();
            // In the root's units, so the scale still applies: 1.9 * 0.8 = 1.52 world units
            // against a pitch of 1.6, and neighbouring volumes don't overlap. As a trigger it can
            // be picked without blocking anything.
            volume.size = {board::spacing * 0.95f, 0.3f, board::spacing * 0.95f};
            volume.is_trigger = true;
            // Slightly wider than the tile, 1.472 against 1.376, and 0.03 higher, so it covers the
            // tile with a small margin.
            GameObject& glow = track::MakeMesh(world, tiles, name + "_highlight", Mesh::Box,
                                               at + Vec3(0, 0.03f, 0),
                                               Vec3(board::spacing * board::scale * 0.92f, 0.03f,
                                                    board::spacing * board::scale * 0.92f),
                                               glowLook);
            cell.add_component<CellHighlight>().sprite = glow;
        }
    }
    return root;
}

void BuildSounds(World& world, LevelControl& lc) {
    lc.audioSource = world.create("audioSource").add_component<engine::AudioSource>();
    lc.Spawn = engine::make_clip("spawn", 0.3f);
    lc.Merge = engine::make_clip("merge", 0.4f);
    lc.Death = engine::make_clip("death", 0.6f);
    lc.Click = engine::make_clip("click", 0.2f);
    lc.Drop = engine::make_clip("drop", 0.2f);
    lc.attack1 = engine::make_clip("punch");
    lc.attack2 = engine::make_clip("punch");
    lc.attack3 = engine::make_clip("whoosh");
    lc.attack4 = engine::make_clip("whoosh");
    lc.win = engine::make_clip("win", 1.5f);
    lc.lose = engine::make_clip("lose", 1.5f);
}

// The lab: two pads beside the board, offered after the back-to-lab action.
void BuildLab(World& world, LevelControl& lc) {
    GameObject& canvas = make_canvas(world, "labCanvas");
    // One hint panel for both pads: each LabPad gets the same object, so a change made through one
    // pad shows for the other too.
    GameObject& hint = make_panel(world, canvas, "labScreen");
    make_text(world, hint, "title", kTop, {0, -150}, {480, 80}, "THE LAB", 60, palette::kYellow);
    make_text(world, hint, "tip", kTop, {0, -230}, {500, 60}, "Tap a pad to build your army", 30);
    // Under the pads as the board camera sees them.
    make_text(world, hint, "lab1Label", kCentre, {-115, -165}, {180, 44}, "LAB 1", 32);
    make_text(world, hint, "lab2Label", kCentre, {115, -165}, {180, 44}, "LAB 2", 32);
    hint.set_active(false);
    struct Pad {
        const char* name;
        bool lab2;
        float x;
        Vec4 colour;
    };
    // The pads stand 2.6 to either side of the centre, level with the middle of the hero board.
    // Their centres are 5.2 apart, so the spheres of radius 1.6 leave 2.0 between them. The name
    // doubles as the pad's tag.
    for (const Pad& p : {Pad{"Teleport", false, -2.6f, {0.3f, 0.6f, 1.0f, 1}},
                         Pad{"Teleport1", true, 2.6f, {0.85f, 0.4f, 0.95f, 1}}}) {
        GameObject& pad = world.create(p.name);
        pad.set_tag(p.name);
        pad.set_layer(LabPad::kLabLayer);
        pad.set_local_position({board::centreX + p.x, 0.3f, board::heroZ});
        auto& volume = pad.add_component<engine::SphereCollider>();
        volume.radius = 1.6f;
        // Collider and model start off while the pad object itself stays active, so LabPad keeps
        // running and can bring them up when the lab is offered.
        volume.set_enabled(false);
        GameObject& model = world.create("padModel", &pad);
        track::MakeMesh(world, model, "disc", Mesh::Cylinder, {0, 0, 0}, {2.6f, 0.12f, 2.6f},
                        engine::make_material("Pad", p.colour));
        track::MakeMesh(world, model, "ring", Mesh::Cylinder, {0, 0.12f, 0}, {1.8f, 0.06f, 1.8f},
                        engine::make_material("PadGlow", {1, 1, 1, 1}));
        GameObject& figure = world.create("figure", &model);
        figure.set_local_scale(Vec3(0.5f));
        figure.set_local_position({0, 0.2f, 0});
        // Step 2 of the pad's own lab, so the figure's colour matches the army it stands for.
        figure.add_component<engine::SkinnedMeshRenderer>().material =
            engine::make_material("PadFigure", LadderColour(p.lab2 ? 1 : 0, 2));
        model.set_active(false);
        auto& lab = pad.add_component<LabPad>();
        lab.levelControl = lc;
        lab.lab2 = p.lab2;
        lab.model = model;
        lab.hint = hint;
    }
}

}  // namespace

//------------------------------------------------------------------------------------------
// Tables
//------------------------------------------------------------------------------------------
const std::vector<PrefabPtr>& HeroTemplates(bool lab2) {
    return AllTemplates().kinds[lab2 ? 1 : 0];
}

const std::vector<PrefabPtr>& EnemyTemplates() {
    return AllTemplates().kinds[2];
}

int HeroHitPoints(int ladder) {
    // Steps outside 0 to 10 are clamped to the ends, so a caller gets the first or last step's
    // health and not a read past kPowers. Heroes have twice an enemy's health at the same step:
    // 100 against 50 per point of power.
    return 100 * merge::kPowers[std::size_t(std::clamp(ladder, 0, 10))];
}

int EnemyHitPoints(int ladder) {
    return 50 * merge::kPowers[std::size_t(std::clamp(ladder, 0, 10))];
}

// The army table of the tuning: each unit power as its enemy template.
std::vector<Levels> MergeArmies() {
    std::vector<Levels> out;
    for (const std::vector<int>& army : CurrentTuning().mergeArmies) {
        // One record per army, in the tuning's order; a repeated power adds the same template
        // again. PowerX turns a power into its ladder step, which indexes the enemy templates
        // unchecked, so the tuning has to name powers that are on the ladder.
        Levels record;
        for (int power : army)
            record.Enemies.push_back(EnemyTemplates()[std::size_t(merge::PowerX(power))]);
        out.push_back(std::move(record));
    }
    return out;
}

//------------------------------------------------------------------------------------------
// The scene
//------------------------------------------------------------------------------------------
void BuildMergeScene(World& world) {
    // A full fight runs two bar animations for each blow of 32 units: room for them up front.
    engine::tweens().reserve(256, 8);
    auto sky = engine::make_material("Skybox", palette::kSky);
    sky->main_texture = "Sky_Day";
    engine::render_settings().skybox = sky;
    BuildCamera(world);
    parts::BuildAds(world);
    BuildGround(world);
    GameObject& heroes = BuildBoard(world, "gridParent", true, board::heroZ);
    GameObject& enemies = BuildBoard(world, "enemyGridParent", false, board::enemyZ);

    GameObject& popupCanvas = make_canvas(world, "popupCanvas");
    // Lifts the pop-up and the book above the HUD canvas, although that canvas is built later.
    popupCanvas.get_component<engine::Canvas>()->sort_order = 5;
    MutantUnlockedPopUpUI& popup = BuildPopup(world, popupCanvas);

    GameObject& canvas = make_canvas(world, "canvas");
    // The controller is created before its screens are wired (they call it) and woken after
    // the whole scene is built.
    auto& lc = world.create("LevelControl").add_component<LevelControl>();
    BuildBoardHud(world, canvas, lc);
    BuildBook(world, popupCanvas, canvas);  // its button lies under the result screen
    BuildResultScreen(world, canvas, lc);
    // The pop-up was built before the controller existed, so this back link is set here;
    // newMutantUnlockedPOPUP below is the other direction.
    popup.levelControl = lc;

    lc.newMutantUnlockedPOPUP = popup;
    lc.canvas = canvas;
    lc.gridParent = heroes;
    lc.enemyGridParent = enemies;
    // Midway between the boards: (-6.3 + 3.1) / 2 = -1.6. The confetti below goes over the hero
    // board instead.
    lc._comicBubbles = parts::BuildEffect(
        world, "_comicBubbles", {board::centreX, 1.6f, (board::heroZ + board::enemyZ) * 0.5f},
        {1.0f, 1.0f, 0.6f, 1}, 0.8f, true);
    lc.Confeti = parts::BuildEffect(world, "Confeti", {board::centreX, 3.0f, board::heroZ},
                                    {1.0f, 0.8f, 0.3f, 1}, 2.0f, false);
    lc.basicCube = HeroTemplates(false)[0];
    lc.tumbosPrefab = HeroTemplates(false);
    lc.tumbosPrefabLab2 = HeroTemplates(true);
    // Must come before the boss pictures, whose number depends on levels.
    lc.levels = MergeArmies();
    const Tuning& tuning = CurrentTuning();
    lc.priceBasic = tuning.fighterBasic;
    lc.priceBasic2 = tuning.fighterStrong;
    lc.winCash = tuning.rewards.mergeWin;
    lc.loseCash = tuning.rewards.mergeLoss;
    // Boss pictures: a face in the next colour for each boss step.
    static const char* kBossColours[] = {"Rose", "Brown", "Violet", "Black", "Gold", "Green"};
    // A picture for every three levels and three more, so the list runs past the last boss step.
    // With 30 levels that makes 13, from BossAvatar_Rose_0 to BossAvatar_Rose_12; the colour
    // repeats after six but the number keeps the names distinct.
    for (std::size_t k = 0; k < lc.levels.size() / 3 + 3; ++k)
        lc.enemyImgs.push_back("BossAvatar_" + std::string(kBossColours[k % 6]) + "_" +
                               std::to_string(k));
    BuildSounds(world, lc);
    BuildLab(world, lc);
    // The checks run last because they look at the fields filled above, sounds included. The lists
    // are written by hand, so a new field on either class goes unchecked until it is added here.
    CheckWiring("MutantUnlockedPopUpUI", {{"levelControl", popup.levelControl},
                                          {"MainPanel", popup.MainPanel},
                                          {"RenderImage", popup.RenderImage},
                                          {"hearText", popup.hearText},
                                          {"powerText", popup.powerText},
                                          {"renderSprites", popup.renderSprites}});
    CheckWiring("LevelControl", {{"AutoMergeBtn", lc.AutoMergeBtn},
                                 {"AutoMergingShow", lc.AutoMergingShow},
                                 {"BG", lc.BG},
                                 {"Click", lc.Click},
                                 {"Confeti", lc.Confeti},
                                 {"Death", lc.Death},
                                 {"Drop", lc.Drop},
                                 {"Merge", lc.Merge},
                                 {"NothanksBtn", lc.NothanksBtn},
                                 {"Pointer", lc.Pointer},
                                 {"Spawn", lc.Spawn},
                                 {"UICharacters", lc.UICharacters},
                                 {"_comicBubbles", lc._comicBubbles},
                                 {"attack1", lc.attack1},
                                 {"attack2", lc.attack2},
                                 {"attack3", lc.attack3},
                                 {"attack4", lc.attack4},
                                 {"audioSource", lc.audioSource},
                                 {"backToLabBtn", lc.backToLabBtn},
                                 {"basicCube", lc.basicCube},
                                 {"canvas", lc.canvas},
                                 {"cashText", lc.cashText},
                                 {"curNextEnemyBar", lc.curNextEnemyBar},
                                 {"currentEnemyImg", lc.currentEnemyImg},
                                 {"enemyGridParent", lc.enemyGridParent},
                                 {"enemyImgs", lc.enemyImgs},
                                 {"fightText", lc.fightText},
                                 {"gridParent", lc.gridParent},
                                 {"level1", lc.level1},
                                 {"level12", lc.level12},
                                 {"level12Ad", lc.level12Ad},
                                 {"level12Btn", lc.level12Btn},
                                 {"level13", lc.level13},
                                 {"level13Ad", lc.level13Ad},
                                 {"level13Btn", lc.level13Btn},
                                 {"level1Ad", lc.level1Ad},
                                 {"level1Btn", lc.level1Btn},
                                 {"level2", lc.level2},
                                 {"level2Ad", lc.level2Ad},
                                 {"level2Btn", lc.level2Btn},
                                 {"levelCompleteScreen", lc.levelCompleteScreen},
                                 {"levels", lc.levels},
                                 {"logo", lc.logo},
                                 {"lose", lc.lose},
                                 {"loseBG", lc.loseBG},
                                 {"loseLogo", lc.loseLogo},
                                 {"lvlText", lc.lvlText},
                                 {"mainCashText", lc.mainCashText},
                                 {"multiplierText", lc.multiplierText},
                                 {"newMutantUnlockedPOPUP", lc.newMutantUnlockedPOPUP},
                                 {"nextEnemyImg", lc.nextEnemyImg},
                                 {"tumbosPrefab", lc.tumbosPrefab},
                                 {"tumbosPrefabLab2", lc.tumbosPrefabLab2},
                                 {"tutObject1", lc.tutObject1},
                                 {"tutObject2", lc.tutObject2},
                                 {"tutObject3", lc.tutObject3},
                                 {"win", lc.win},
                                 {"winBG", lc.winBG},
                                 {"winLogo", lc.winLogo},
                                 {"inventoryText", lc.inventoryText},
                                 {"inventoryText2", lc.inventoryText2},
                                 {"inventoryText3", lc.inventoryText3},
                                 {"inventoryText4", lc.inventoryText4},
                                 {"playerBar", lc.playerBar},
                                 {"enemyBar", lc.enemyBar}});
}

}  // namespace content
