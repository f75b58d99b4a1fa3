// Every screen of a first session, built by the real scene builders and reached by taps:
// none of the elements a player must read (titles, labels, buttons, hints, the OFFLINE
// badge) lies over another, at each screen size in the list below.
#include <gtest/gtest.h>

#include "app/frontend/screen_painter.h"
#include "app/script.h"
#include "content/build_list.h"
#include "foundation/saved_keys.h"
#include "runner/game_manager.h"
#include "runner/ui_manager.h"
#include "support/layout_check.h"
#include "support/screen_layout.h"
#include "support/test_engine.h"
#include "twerk/twerk_character.h"
#include "twerk/twerk_controller.h"

namespace {

using testing_support::EngineTest;

class ScreenLayoutTest : public EngineTest, public ::testing::WithParamInterface<engine::Vec2> {
  protected:
    void start(int scene) {
        eng().ui.screen_size = GetParam();
        content::RegisterBuildList(eng(), TT_DATA_DIR);
        eng().scenes.load_now(world(), scene);
        frames(2);
    }
    void play(const std::string& text, float seconds) {
        std::string error;
        auto script = app::parse_script(text, "layout.script", error);
        ASSERT_TRUE(script) << error;
        app::ScriptPlayer player(std::move(*script));
        for (int i = 0; i < int(seconds * 60.0f); ++i) {
            player.before_frame(eng());
            frames(1);
        }
    }
    void show(const char* name) {
        engine::GameObject* o = world().find_including_inactive(name);
        ASSERT_NE(o, nullptr) << name;
        o->set_active(true);
    }
    // Fails with every overlapping pair among `names` (and the OFFLINE badge when offline).
    void expect_readable(const std::string& screen, const std::vector<std::string>& names) {
        auto elements = testing_support::lay_out(world(), names, GetParam());
        EXPECT_GE(elements.size(), names.size() / 2) << screen << ": most of them are shown";
        if (!eng().device.internet_reachable())
            elements.push_back({"OFFLINE", app::offline_badge_rect(GetParam()), nullptr});
        for (const std::string& pair : testing_support::overlaps(elements))
            ADD_FAILURE() << screen << ": " << pair;
    }
};

const std::vector<std::string> kTopRow{"SettingPanelOnOff", "levelText", "cashPanel"};

std::vector<std::string> with_top_row(std::vector<std::string> names) {
    names.insert(names.end(), kTopRow.begin(), kTopRow.end());
    return names;
}

TEST_P(ScreenLayoutTest, RunnerStartPanelWithItsSettingsOpenAndOffline) {
    start(content::kRunnerScene);
    eng().device.set_internet_reachable(false);
    play("at 0.2 tap SettingPanelOnOff\n", 0.8f);
    ASSERT_NE(testing_support::find_shown(world(), "settingPanel"), nullptr);
    std::vector<std::string> names{"settingPanel",     "levelStrip",     "tapHint",
                                   "startScreen/hand", "ShowShopScreen", "ShowShopScreen/label"};
    for (int i = 1; i <= 6; ++i) names.push_back("indicator" + std::to_string(i));
    expect_readable("start panel", with_top_row(names));
}

TEST_P(ScreenLayoutTest, InGameHintsGaugeAndBars) {
    start(content::kRunnerScene);
    play("at 0.2 tap TapToPlay\nafter 0.2 down 270 820\n", 0.8f);
    ASSERT_NE(testing_support::find_shown(world(), "dragHint"), nullptr);
    // What can be shown at once: the drag hint with the stun (a wall before the first drag);
    // the beam's gauge and hint (instead of the drag hint).
    show("stunHint");
    auto stunned = with_top_row({"fatBarAnimation", "dragHint/text", "dragHint/hand"});
    stunned.insert(stunned.end(), {"stunHint/text", "stunHint/stunBar"});
    expect_readable("in-game panel, stunned", stunned);
    world().find("stunHint")->set_active(false);
    world().find("dragHint")->set_active(false);
    show("balanceHint");
    show("balanceBar");
    auto beam = with_top_row({"fatBarAnimation"});
    beam.insert(beam.end(), {"balanceHint/text", "balanceHint/hand", "balanceBar"});
    expect_readable("in-game panel, on the beam", beam);
}

TEST_P(ScreenLayoutTest, ResultPanelsShowTheRewardAloneUntilItsChoiceIsTaken) {
    start(content::kRunnerScene);
    UIManager& ui = UIManager::Instance();
    const std::vector<std::string> meter{"mainScreen",      "multiplierText",   "meterBar",
                                         "cashText",        "Claim2X",          "noThanksButton",
                                         "winScreen/title", "loseScreen/title", "cashPanel"};
    GameManager::Instance().start_routine(ui.ShowGameWinScreenPanel(0.0f));
    frames(60 * 4);  // "No, thanks" is shown after 3 s
    ASSERT_NE(testing_support::find_shown(world(), "noThanksButton"), nullptr);
    EXPECT_EQ(testing_support::find_shown(world(), "RestartGameAfterWin"), nullptr)
        << "the reward's choice first";
    expect_readable("win panel", meter);

    GameManager::Instance().start_routine(ui.ShowGameOverScreenPanel(0.0f));
    frames(60 * 4);
    EXPECT_EQ(testing_support::find_shown(world(), "SkipLevel"), nullptr);
    expect_readable("lose panel", meter);
}

TEST_P(ScreenLayoutTest, ShopOfflineWithEverySkinOwned) {
    for (int i = 0; i < 9; ++i) keys::Board(i).set(1);
    keys::FirstShop.set(1);
    start(content::kRunnerScene);
    eng().device.set_internet_reachable(false);
    play("at 1.2 tap ShowShopScreen\n", 1.5f);
    std::vector<std::string> names{"ShopScreen/title", "ShowStartScreenPanel", "cashPanel",
                                   "PurchaseItem", "FreeCash"};
    for (int i = 0; i < 9; ++i) names.push_back("SelectedItem " + std::to_string(i));
    expect_readable("shop", names);
}

TEST_P(ScreenLayoutTest, BattleTurnAndItsWin) {
    start(content::kTwerkScene);
    eng().device.set_internet_reachable(false);
    const std::vector<std::string> names{"levelText", "cashPanel",      "playerCard", "enemyCard",
                                         "mainMeter", "meterPowerText", "tapMsg",     "faceOff"};
    expect_readable("battle", names);

    // Won at the first blow: the result panel with the reward meter, and nothing under it.
    world().find_component<TwerkController>()->enemy->totalPower = 1.0f;
    play("at 0.1 tap 270 500\n", 6.0f);
    ASSERT_NE(testing_support::find_shown(world(), "winScreen"), nullptr);
    EXPECT_EQ(testing_support::find_shown(world(), "NextLevel"), nullptr)
        << "the reward's choice first";
    expect_readable("battle won", {"levelText", "cashPanel", "playerCard", "enemyCard",
                                   "winScreen/title", "mainScreen", "Claim2X", "noThanksButton"});
}

// The lab book: its cards lie inside the page under the title and the tabs, whole on the
// screen, and a drag up over them brings the rows below into view, still inside.
TEST_P(ScreenLayoutTest, TheLabBookKeepsItsCardsInsideItsPageAndScrolls) {
    start(content::kMergeScene);
    play("at 0.3 tap OpenBook\n", 0.8f);
    ASSERT_NE(testing_support::find_shown(world(), "Book"), nullptr);
    const engine::Vec2 screen = GetParam();
    auto rect_of = [&](const char* name) {
        return testing_support::find_shown(world(), name)
            ->get_component<engine::RectTransform>()
            ->screen_rect(screen);
    };
    const engine::ScreenRect page = rect_of("page"), view = rect_of("Lab1");
    auto inside = [](engine::ScreenRect in, engine::ScreenRect out) {
        return in.x >= out.x - 0.5f && in.y >= out.y - 0.5f &&
               in.x + in.w <= out.x + out.w + 0.5f && in.y + in.h <= out.y + out.h + 0.5f;
    };
    EXPECT_TRUE(inside(view, page));
    const std::vector<std::string> frame{"Book/title", "OpenLab1", "OpenLab2", "CloseBook", "Lab1"};
    for (const std::string& pair :
         testing_support::overlaps(testing_support::lay_out(world(), frame, screen)))
        ADD_FAILURE() << pair;
    for (const std::string& fault :
         testing_support::missing_or_cut_off(world(), screen, {"page", "Book/title", "CloseBook"}))
        ADD_FAILURE() << fault;

    auto shown_cards = [&] {
        std::vector<engine::GameObject*> out;
        for (engine::GameObject* card : world().find("parent_1")->children())
            if (card->active_in_hierarchy()) {
                out.push_back(card);
                EXPECT_TRUE(
                    inside(card->get_component<engine::RectTransform>()->screen_rect(screen), view))
                    << "a card outside the page's view";
            }
        return out;
    };
    engine::GameObject* last = world().find("parent_1")->children().back();
    const auto before = shown_cards();
    EXPECT_GE(before.size(), 6u) << "two rows at least";
    EXPECT_FALSE(last->active_self()) << "the last row is below the view";

    const float k = engine::layout_scale(screen);
    const engine::Vec2 from = view.center() + engine::Vec2(0, view.h * 0.3f);
    play("at 0.1 drag " + std::to_string(from.x) + " " + std::to_string(from.y) + " " +
             std::to_string(from.x) + " " + std::to_string(from.y - 300 * k) + "\n",
         0.5f);
    shown_cards();
    EXPECT_TRUE(last->active_self()) << "scrolled into view";
}

// The 9:16 design, a tall 9:20 phone, the tallest 9:21 one, a 3:4 tablet.
INSTANTIATE_TEST_SUITE_P(ScreenSizes, ScreenLayoutTest,
                         ::testing::Values(engine::Vec2{540, 960}, engine::Vec2{1080, 2400},
                                           engine::Vec2{1080, 2520}, engine::Vec2{1536, 2048}),
                         [](const auto& info) {
                             return std::to_string(int(info.param.x)) + "x" +
                                    std::to_string(int(info.param.y));
                         });

}  // namespace
