#include "content/shop_screen.h"

#include <string>

#include "content/scene_parts.h"
#include "content/track_palette.h"
#include "content/tuning.h"
#include "content/widgets.h"
#include "content/wiring.h"
#include "economy/shop_manager.h"
#include "engine/engine.h"
#include "foundation/saved_keys.h"
#include "runner/ui_manager.h"

namespace content {

namespace {

using engine::GameObject;
using engine::Vec2;
using engine::Vec3;
using engine::World;
using parts::call;
using namespace widgets;
namespace palette = parts::palette;

//------------------------------------------------------------------------------------------
// Layout (reference screen 540 x 960, y up). From the top: title band, the preview (drawn
// by ShopCamera through the gap between the two bands), the grid, the two buttons.
//------------------------------------------------------------------------------------------
constexpr Vec2 topBandAt{0, -50}, topBandSize{540, 100};  // anchored top
constexpr Vec2 titleAt{0, -50}, titleSize{170, 64};       // clear of the cash panel
constexpr float titleFont = 50;
constexpr Vec2 backAt{50, -50}, backSize{72, 72};               // top left
constexpr float previewTop = 100, previewBottom = 400;          // rows of the preview, from the top
constexpr Vec2 bottomBandAt{0, 280}, bottomBandSize{540, 560};  // anchored bottom
constexpr Vec2 gridAt{0, 355}, gridSize{390, 390};              // anchored bottom
constexpr float cellStep = 130;
constexpr Vec2 cellSize{120, 120}, skinSize{70, 70}, ringSize{82, 82}, silhouetteSize{76, 84};
constexpr Vec2 purchaseAt{-125, 90}, freeCashAt{125, 90}, buttonSize{230, 90};
constexpr Vec2 coinAt{-72, 0}, coinSize{44, 44}, priceAt{22, 0}, priceSize{130, 60};
constexpr float priceFont = 40;
constexpr Vec2 adIconAt{-80, 0}, adIconSize{48, 48}, freeLabelAt{24, 0}, freeLabelSize{160, 60};
constexpr float freeLabelFont = 26;

// The preview stage, far from the track so that neither camera sees the other's world.
constexpr Vec3 previewAt{1000, 0, 0};
constexpr float previewFat = 35;          // the body's blend shape 1
constexpr Vec3 cameraAt{0, 1.5f, -4.6f};  // in front of the body's face
constexpr float cameraPitch = 8, cameraFov = 38, cameraFar = 40;
constexpr engine::Vec4 previewBackground{0.98f, 0.9f, 0.78f, 1};

constexpr engine::Vec4 kRing{0.93f, 0.93f, 0.97f, 1};  // around every swatch, the black one too
constexpr engine::Vec4 kDearText{1.0f, 0.62f, 0.58f, 1}, kDearButton{0.3f, 0.36f, 0.33f, 1};

// Sprites of the cells (see app/frontend/sprite_looks.h).
const char* const kYellowFrame = "CellRim_Yellow";
const char* const kGreenFrame = "CellRim_Green";
const char* const kGrayFrame = "CellCover_Gray";
const char* const kQuestionFram = "CellCover_Question";

void build_preview(World& world, ShopManager& shop, GameObject& area) {
    const track::Palette& pal = track::palette();
    GameObject& root = world.create("ShopPreview");
    root.set_local_position(previewAt);
    track::MakeMesh(world, root, "stage", engine::Mesh::Cylinder, {0, -0.05f, 0},
                    {2.4f, 0.05f, 2.4f}, pal.stage);
    GameObject& body = world.create("body", &root);
    body.set_local_rotation(engine::euler(0, 180, 0));  // the face (+z) towards the camera
    auto& skin = body.add_component<engine::SkinnedMeshRenderer>();
    skin.material = pal.skins.front();
    skin.set_blend_shape_weight(1, previewFat);
    shop.body = skin;
    shop.PlatesMeshes = pal.skins;

    GameObject& cam = world.create("ShopCamera", &root);
    cam.set_local_position(cameraAt);
    cam.set_local_rotation(engine::euler(cameraPitch, 0, 0));
    auto& camera = cam.add_component<engine::Camera>();
    camera.field_of_view = cameraFov;
    camera.far_plane = cameraFar;
    camera.depth = 1;  // over the main camera
    camera.background = previewBackground;
    const float h = engine::kReferenceScreen.y;
    camera.viewport = {0, (h - previewBottom) / h, 1, (previewBottom - previewTop) / h};
    camera.viewport_widget = area;  // the gap between the bands on any screen shape
    cam.set_active(false);          // the shop's opening switches it on
    shop.ShopCamera = cam;
}

void build_cells(World& world, GameObject& panel, ShopManager& shop) {
    GameObject& grid = make_rect(world, panel, "BoardPanels", kBottom, gridAt, gridSize);
    shop.BoardPanels = grid;
    engine::Ref<ShopManager> self = shop;
    const auto& skins = track::palette().skins;
    for (int i = 0; i < shop.maxPlates; ++i) {
        const Vec2 at{float(i % 3 - 1) * cellStep, float(1 - i / 3) * cellStep};
        auto& cell = make_button(world, grid, "SelectedItem " + std::to_string(i), kCentre, at,
                                 cellSize, shop.YellowFrame, palette::kWhite, "", 0, [self, i] {
                                     if (ShopManager* s = self.get()) s->SelectedItem(i);
                                 });
        const engine::Vec4 colour =
            std::size_t(i) < skins.size() ? skins[std::size_t(i)]->color : palette::kGrey;
        // A light ring around every swatch, so that even the black one stands out.
        auto& ring = make_image(world, cell.object(), "skin", kCentre, {0, 0}, ringSize,
                                "Swatch_Circle", kRing);
        make_image(world, ring.object(), "swatch", kCentre, {0, 0}, skinSize, "Swatch_Circle",
                   colour);
        // The lock cover takes the cell's taps while it is shown: a button of its own that
        // does nothing, found before the cell's (SelectedItem does not check ownership).
        auto& cover = make_image(world, cell.object(), "cover", kCentre, {0, 0}, cellSize,
                                 shop.GrayFrame, palette::kWhite, true);
        cover.object().add_component<engine::Button>();
        // What the cell holds, as a dark shape with a hint of its colour.
        const engine::Vec4 hint{0.12f + 0.25f * colour.x, 0.12f + 0.25f * colour.y,
                                0.16f + 0.25f * colour.z, 0.9f};
        make_image(world, cover.object(), "silhouette", kCentre, {-8, 4}, silhouetteSize,
                   "Silhouette", hint);
    }
}

// How the shop's state reads: a price the cash does not reach shows in red on a dull button,
// a shop with every skin owned says so on its button instead of a price, and a highlighted
// (lottery) cover shows its "?" without the silhouette. The shop's own rules are untouched.
class ShopLooks : public engine::Component {
  public:
    engine::Ref<ShopManager> shop;
    engine::Ref<engine::Image> buyFace;
    engine::ObjectRef price, coin, allOwned;

    // After the routines, which hop the lottery's "?" from cover to cover: the looks follow
    // in the same frame.
    void late_update() override {
        ShopManager* s = shop.get();
        ENGINE_CHECK_OR_RETURN(s, "ShopLooks: no shop wired");
        const bool all = s->BoardTotal >= s->maxPlates;
        const bool dear = !all && keys::Cash.get() < s->purchaseValue * s->BoardTotal;
        if (s->purchaseText) s->purchaseText->color = dear ? kDearText : palette::kWhite;
        if (buyFace) buyFace->color = dear || all ? kDearButton : palette::kDeepGreen;
        for (engine::ObjectRef* o : {&price, &coin})
            if (*o && (*o)->active_self() == all) (*o)->set_active(!all);
        if (allOwned && allOwned->active_self() != all) allOwned->set_active(all);
        ENGINE_CHECK_OR_RETURN(s->BoardPanels, "ShopLooks: the shop has no BoardPanels");
        for (engine::GameObject* cell : s->BoardPanels->children()) {
            engine::GameObject* cover = cell->find_child("cover");
            engine::GameObject* shape = cover ? cover->find_child("silhouette") : nullptr;
            auto* look = cover ? cover->get_component<engine::Image>() : nullptr;
            const bool plain = look && look->sprite != s->QuestionFram;
            if (shape && shape->active_self() != plain) shape->set_active(plain);
        }
    }
};

}  // namespace

ShopManager& BuildShopScreen(World& world, GameObject& canvas, UIManager& ui) {
    auto& shop = world.create("ShopManager").add_component<ShopManager>();
    shop.YellowFrame = kYellowFrame;
    shop.GreenFrame = kGreenFrame;
    shop.GrayFrame = kGrayFrame;
    shop.QuestionFram = kQuestionFram;
    shop.purchaseValue = CurrentTuning().skinPriceStep;
    engine::Ref<ShopManager> self = shop;

    GameObject& panel = make_panel(world, canvas, "ShopScreen");
    ui.ShopScreen = panel;
    span_width(
        make_image(world, panel, "topBand", kTop, topBandAt, topBandSize, "", palette::kPanel, true)
            .object());
    span_width(make_image(world, panel, "bottomBand", kBottom, bottomBandAt, bottomBandSize, "",
                          palette::kPanel, true)
                   .object());
    // The preview's place: from the top band down to the bottom band, edge to edge.
    GameObject& previewArea = make_panel(world, panel, "previewArea");
    auto& area = *previewArea.get_component<engine::RectTransform>();
    area.pivot = {0.5f, 0.0f};
    area.anchored_position = {0, engine::kReferenceScreen.y - previewBottom};
    area.size = {0, -(previewTop + engine::kReferenceScreen.y - previewBottom)};
    make_text(world, panel, "title", kTop, titleAt, titleSize, "SHOP", titleFont, palette::kYellow);
    shop.backBtn = make_button(world, panel, "ShowStartScreenPanel", kTopLeft, backAt, backSize,
                               "Arrow_Back", palette::kWhite, "", 0,
                               call(engine::Ref<UIManager>(ui), &UIManager::ShowStartScreenPanel));
    build_cells(world, panel, shop);

    auto& buy = make_button(world, panel, "PurchaseItem", kBottom, purchaseAt, buttonSize, "Button",
                            palette::kGreen, "", 0, call(self, &ShopManager::PurchaseItem));
    shop.PurchaseBtn = buy;
    make_image(world, buy.object(), "coin", kCentre, coinAt, coinSize, "Coin", palette::kWhite);
    shop.purchaseText =
        make_text(world, buy.object(), "purchaseText", kCentre, priceAt, priceSize, "", priceFont);
    auto& allOwned = make_text(world, buy.object(), "allOwned", kCentre, {0, 0}, buttonSize,
                               "ALL OWNED", freeLabelFont + 4);
    allOwned.object().set_active(false);
    auto& looks = panel.add_component<ShopLooks>();
    looks.shop = shop;
    looks.buyFace = buy.object().get_component<engine::Image>();
    looks.price = shop.purchaseText->object();
    looks.coin = buy.object().find_child("coin");
    looks.allOwned = allOwned.object();
    auto& freeCash =
        make_button(world, panel, "FreeCash", kBottom, freeCashAt, buttonSize, "Button",
                    palette::kBlue, "", 0, call(self, &ShopManager::FreeCash));
    shop.FreeCashBtn = freeCash;
    make_image(world, freeCash.object(), "adIcon", kCentre, adIconAt, adIconSize, "adIcon",
               palette::kWhite);
    make_text(world, freeCash.object(), "label", kCentre, freeLabelAt, freeLabelSize, "FREE CASH",
              freeLabelFont);

    build_preview(world, shop, previewArea);
    CheckWiring("ShopManager", {{"PurchaseBtn", shop.PurchaseBtn},
                                {"FreeCashBtn", shop.FreeCashBtn},
                                {"backBtn", shop.backBtn},
                                {"BoardPanels", shop.BoardPanels},
                                {"YellowFrame", shop.YellowFrame},
                                {"GreenFrame", shop.GreenFrame},
                                {"GrayFrame", shop.GrayFrame},
                                {"QuestionFram", shop.QuestionFram},
                                {"ShopCamera", shop.ShopCamera},
                                {"body", shop.body},
                                {"PlatesMeshes", shop.PlatesMeshes},
                                {"purchaseText", shop.purchaseText}});
    return shop;
}

}  // namespace content
