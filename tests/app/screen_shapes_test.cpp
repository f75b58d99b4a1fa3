// Screens on other phone and tablet shapes: the start panel, the shop and a battle drawn
// in windows of three sizes, each screen's named elements inside the screen and apart.
#include <gtest/gtest.h>
#include <stb_image.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/frontend/frontend.h"
#include "app/frontend/mesh_shapes.h"
#include "content/build_list.h"
#include "support/layout_check.h"
#include "support/screen_layout.h"
#include "support/test_engine.h"

namespace {

using engine::GameObject;
using engine::Vec2;

// A screenshot read back from its file as four bytes per pixel, row after row from the top, so
// that a test can check what was really drawn.
struct Shot {
    int width = 0, height = 0;
    std::vector<unsigned char> rgba;
    // The 4 makes stb_image deliver RGBA whatever the file holds; `channels` receives the file's
    // own count and isn't used. The pixels are copied so that the library's buffer can be freed at
    // once, and freeing null after a failed load does nothing.
    bool load(const std::filesystem::path& file) {
        int channels = 0;
        unsigned char* data = stbi_load(file.c_str(), &width, &height, &channels, 4);
        if (data) rgba.assign(data, data + std::size_t(width) * std::size_t(height) * 4);
        stbi_image_free(data);
        return data != nullptr;
    }
    // Does no range check, so callers must keep x and y inside the image. In an image 540 wide,
    // pixel (3, 2) starts at byte (2 * 540 + 3) * 4 = 4332.
    const unsigned char* at(int x, int y) const {
        return &rgba[(std::size_t(y) * std::size_t(width) + std::size_t(x)) * 4];
    }
    // Share of the pixels of a rectangle (screen units scaled by `k` to pixels) within
    // `tolerance` of a colour.
    float share(engine::ScreenRect r, float k, engine::Vec4 colour, int tolerance) const {
        int hits = 0, all = 0;
        // Both loops are cut to the image, so a rectangle that reaches past its edge is judged by
        // the part inside.
        for (int y = std::max(0, int(r.y * k)); y < std::min(height, int((r.y + r.h) * k)); ++y)
            for (int x = std::max(0, int(r.x * k)); x < std::min(width, int((r.x + r.w) * k));
                 ++x) {
                const unsigned char* p = at(x, y);
                ++all;
                // Colour parts from 0 to 1 are scaled to bytes and cut down: 0.5 becomes 127, and
                // a tolerance of 6 then accepts 121 to 133. Alpha isn't compared.
                hits += std::abs(p[0] - int(colour.x * 255)) <= tolerance &&
                        std::abs(p[1] - int(colour.y * 255)) <= tolerance &&
                        std::abs(p[2] - int(colour.z * 255)) <= tolerance;
            }
        // A rectangle with no pixel inside the image gives 0 instead of a division by zero, so a
        // "greater than" check on it fails.
        return all ? float(hits) / float(all) : 0.0f;
    }
};

struct Size {
    int width, height;
    std::string name() const { return std::to_string(width) + "x" + std::to_string(height); }
};
// A 9:16 phone, a tall 9:20 phone, a 3:4 tablet.
const Size kSizes[] = {{540, 960}, {1080, 2400}, {1536, 2048}};

// What must show, apart and whole, on each screen.
const std::vector<std::string> kStartPanel = {"SettingPanelOnOff", "levelText", "cashPanel",
                                              "levelStrip",        "tapHint",   "startScreen/hand",
                                              "ShowShopScreen"};
const std::vector<std::string> kShop = {"ShopScreen/title", "ShowStartScreenPanel", "cashPanel",
                                        "previewArea",      "BoardPanels",          "PurchaseItem",
                                        "FreeCash"};
const std::vector<std::string> kBattle = {"levelText", "cashPanel", "playerCard",
                                          "enemyCard", "mainMeter", "tapMsg"};

// Whether every vertex of a body (at its fatness) lies between the view's sides, as the
// main camera sees it on this screen.
bool inside_view(engine::World& world, GameObject& body, Vec2 screen) {
    GameObject* eye = world.find("Main Camera");
    const auto* camera = eye ? eye->get_component<engine::Camera>() : nullptr;
    const auto* skin = body.get_component<engine::SkinnedMeshRenderer>();
    // A missing camera or body mesh counts as not inside, so the test fails instead of passing
    // with nothing measured.
    if (!camera || !skin) return false;
    // The projection takes the screen's own width over height: 0.5625, 0.45 and 0.75 for the three
    // sizes. The tall phone has the narrowest view.
    const engine::Mat4 view_proj =
        camera->projection_matrix(screen.x / screen.y) * camera->view_matrix();
    const engine::Mat4 model = body.local_to_world();
    // The blend weight runs from 0 to 100 and becomes a factor from 0 to 1; at 50, half of each
    // vertex's fat offset is added below.
    const float fat = std::clamp(skin->blend_shape_weight(1), 0.0f, 100.0f) / 100.0f;
    for (const app::MeshVertex& v : app::make_mesh_shape(engine::Mesh::Body, false).vertices) {
        const engine::Vec4 clip =
            view_proj * model * engine::Vec4(v.position + v.fat_offset * fat, 1);
        // A vertex with w at or below zero isn't in front of the camera, and has to be ruled out
        // before the division. Only x is tested: the sides count here, not the top or bottom.
        if (clip.w <= 0.0f || std::abs(clip.x / clip.w) > 1.0f) return false;
    }
    return true;
}

// Opens a real window at a given size, runs the engine in it and checks the result twice: by the
// rectangles of the UI elements and by the pixels of a screenshot. Without a display the test is
// skipped, not failed.
class ScreenShapesTest : public testing_support::EngineTest {
  protected:
    void SetUp() override {
        const char* display = std::getenv("DISPLAY");
        // An empty DISPLAY counts as none. Skipping in SetUp() also keeps the test body from
        // running.
        if (!display || !*display) GTEST_SKIP() << "no display available (DISPLAY is not set)";
        content::RegisterBuildList(eng(), TT_DATA_DIR);
    }

    // Returns null when the window can't be opened, with the reason already recorded as a failure,
    // so the caller has to check before using it.
    std::unique_ptr<app::Frontend> open(Size size) {
        app::FrontendOptions options;
        options.width = size.width;
        options.height = size.height;
        // Frames needn't wait for the display's refresh, so the test runs as fast as it can draw.
        options.vsync = false;
        options.audio = false;
        options.gles = app::gles_asked_by_environment();
        std::string why;
        auto window = app::Frontend::open(options, why);
        EXPECT_TRUE(window) << why;
        return window;
    }
    void show(app::Frontend& window, int frames) {
        for (int i = 0; i < frames; ++i) {
            // The order matters: window events first, then the engine's step, then drawing, so the
            // picture left at the end shows the state the engine has just reached.
            ASSERT_TRUE(window.pump(eng()));
            eng().frame(kStep);
            window.draw(eng());
        }
    }
    Shot shot(app::Frontend& window, Size size, const std::string& name) {
        // The name carries the size, as in "shop 540x960.png", so the three rounds don't overwrite
        // one another's pictures.
        const auto file = save_dir() / (name + " " + size.name() + ".png");
        std::string error;
        EXPECT_TRUE(window.save_screenshot(file, error)) << error;
        Shot s;
        EXPECT_TRUE(s.load(file)) << file;
        EXPECT_EQ(s.width, size.width) << name;  // the screen fills the window
        EXPECT_EQ(s.height, size.height) << name;
        return s;
    }
    void expect_laid_out(const std::vector<std::string>& names, Size size,
                         const std::string& screen) {
        // The test never sets this size itself, so the check shows that the window's size has
        // reached the UI. The rectangles below are computed from it.
        EXPECT_EQ(eng().ui.screen_size, Vec2(float(size.width), float(size.height)));
        const Vec2 screen_size = eng().ui.screen_size;
        for (const std::string& fault :
             testing_support::missing_or_cut_off(world(), screen_size, names))
            ADD_FAILURE() << screen << " at " << size.name() << ": " << fault;
        for (const std::string& pair :
             testing_support::overlaps(testing_support::lay_out(world(), names, screen_size)))
            ADD_FAILURE() << screen << " at " << size.name() << ": " << pair << " overlap";
    }
};

TEST_F(ScreenShapesTest, StartPanelShopAndBattleAtThreeSizes) {
    for (const Size size : kSizes) {
        SCOPED_TRACE(size.name());
        auto window = open(size);
        if (!window) return;
        // Done for each size, after the window is open. The build list is then registered again
        // before the scene is loaded from it.
        start_engine();
        content::RegisterBuildList(eng(), TT_DATA_DIR);
        eng().scenes.load_now(world(), content::kRunnerScene);
        show(*window, 5);
        expect_laid_out(kStartPanel, size, "start panel");
        shot(*window, size, "start");

        // The shop: its preview camera fills the gap between the bands, edge to edge.
        GameObject* shop = world().find("ShowShopScreen");
        ASSERT_NE(shop, nullptr);
        // Clicks the button component directly, so this step doesn't depend on pointer positions,
        // which differ between the sizes.
        shop->get_component<engine::Button>()->click();
        show(*window, 20);
        expect_laid_out(kShop, size, "shop");
        const Shot s = shot(*window, size, "shop");
        GameObject* area = world().find("previewArea");
        ASSERT_NE(area, nullptr);
        const engine::ScreenRect r =
            area->get_component<engine::RectTransform>()->screen_rect(eng().ui.screen_size);
        const auto* camera = world().find("ShopCamera")->get_component<engine::Camera>();
        // Pixels per UI unit, to carry rectangles over to the screenshot. It is 1 when the picture
        // and the UI have the same width.
        const float k = float(s.width) / eng().ui.screen_size.x;
        // Two thin strips just inside the preview, 2 units clear of its border: 8 units high along
        // the whole top, and 12 by 8 in the lower left corner. Only the camera's background should
        // be there, so a preview that stops short of its area shows up as another colour.
        const engine::ScreenRect top_edge{r.x, r.y + 2, r.w, 8},
            bottom_edge{r.x, r.y + r.h - 10, 12, 8};
        EXPECT_GT(s.share(top_edge, k, camera->background, 6), 0.95f) << "the preview's top";
        // At one pixel per unit and whole-number edges the corner has 12 * 8 = 96 pixels, so at
        // least 92 must match the background.
        EXPECT_GT(s.share(bottom_edge, k, camera->background, 6), 0.95f)
            << "the preview's lower corner";

        // A battle: both fighters whole, not cut by the screen's sides.
        eng().scenes.load_now(world(), content::kTwerkScene);
        show(*window, 5);
        expect_laid_out(kBattle, size, "battle");
        const Shot b = shot(*window, size, "battle");
        for (const char* name : {"player", "enemy"}) {
            GameObject* fighter = world().find(name);
            ASSERT_NE(fighter, nullptr) << name;
            GameObject* body = fighter->find_child("Body");
            ASSERT_NE(body, nullptr) << name;
            // Judged from the body's vertices, not from the picture, so a fighter counts as cut
            // off even when just one vertex crosses the side.
            EXPECT_TRUE(inside_view(world(), *body, eng().ui.screen_size))
                << name << " is cut off at " << size.name();
        }
        EXPECT_GT(b.width, 0);
    }
}

}  // namespace
