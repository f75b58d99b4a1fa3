// Every screen of the game with the bottom banner up, through the real kit and the sandbox
// presenter (the banner at the size it is drawn): no button, hint or label lies under an ad
// view, at phone shapes from 9:21 to 3:4. The screens are laid out above the banner.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/kit_services.h"
#include "content/build_list.h"
#include "foundation/saved_keys.h"
#include "monetization/ads_manager.h"
#include "runner/game_manager.h"
#include "runner/ui_manager.h"
#include "support/layout_check.h"
#include "support/screen_steps.h"
#include "support/services_test.h"
#include "support/test_engine.h"
#include "twerk/twerk_character.h"
#include "twerk/twerk_controller.h"

namespace {

using engine::Vec2;

class AdLayoutTest : public testing_support::ScreenSteps,
                     public ::testing::WithParamInterface<Vec2> {
  protected:
    ~AdLayoutTest() override { kit_.reset(); }  // before the engine, as in the app

    // The scene, the kit started as the accepted policy starts it, and the banner shown.
    void start(int scene, const std::vector<std::string>& sets = {}) {
        eng().ui.screen_size = GetParam();
        kit_ =
            std::make_unique<app::KitServices>(eng(), testing_support::sandbox_settings(sets), 1);
        content::RegisterBuildList(eng(), TT_DATA_DIR);
        eng().scenes.load_now(world(), scene);
        frames(1);
        AdsManager::Instance()->Initialize_AdNetworks();
        run_for(7.0f);  // consent, then the networks one second apart
        AdsManager::Instance()->ShowBanner();
        run_for(2.0f);  // the banner loads
        ASSERT_FALSE(testing_support::shown_ad_views(world(), GetParam()).empty())
            << "a banner is up";
    }
    void expect_clear_of_ads(const std::string& screen) {
        for (const std::string& fault : testing_support::covered_by_ads(world(), GetParam()))
            ADD_FAILURE() << screen << ": " << fault;
    }

    std::unique_ptr<app::KitServices> kit_;
};

TEST_P(AdLayoutTest, RunnerStartPanelSettingsInGameHintsAndTheNoInternetPopUp) {
    start(content::kRunnerScene);
    play("at 0.1 tap SettingPanelOnOff\n", 0.6f);
    ASSERT_NE(testing_support::find_shown(world(), "settingPanel"), nullptr);
    ASSERT_NE(testing_support::find_shown(world(), "ShowShopScreen"), nullptr);
    expect_clear_of_ads("start panel, settings open");

    show("noInternetPopup");
    expect_clear_of_ads("no-internet pop-up");
    world().find("noInternetPopup")->set_active(false);

    play("at 0.1 tap SettingPanelOnOff\nat 0.5 tap TapToPlay\nafter 0.2 down 270 700\n", 1.2f);
    ASSERT_NE(testing_support::find_shown(world(), "dragHint"), nullptr);
    show("stunHint");
    expect_clear_of_ads("in-game panel");
}

TEST_P(AdLayoutTest, ResultPanelsWithTheRewardMeterAndNoThanks) {
    start(content::kRunnerScene);
    UIManager& ui = UIManager::Instance();
    GameManager::Instance().start_routine(ui.ShowGameWinScreenPanel(0.0f));
    run_for(4.0f);  // "No, thanks" after 3 s
    ASSERT_NE(testing_support::find_shown(world(), "MoThanks"), nullptr);
    expect_clear_of_ads("win panel");
    GameManager::Instance().start_routine(ui.ShowGameOverScreenPanel(0.0f));
    run_for(4.0f);
    expect_clear_of_ads("lose panel");
}

TEST_P(AdLayoutTest, Shop) {
    keys::FirstShop.set(1);
    start(content::kRunnerScene);
    play("at 0.1 tap ShowShopScreen\n", 1.0f);
    ASSERT_NE(testing_support::find_shown(world(), "PurchaseItem"), nullptr);
    expect_clear_of_ads("shop");
}

TEST_P(AdLayoutTest, BattleTurnAndItsWin) {
    start(content::kTwerkScene);
    ASSERT_NE(testing_support::find_shown(world(), "tapMsg"), nullptr);
    expect_clear_of_ads("battle");
    world().find_component<TwerkController>()->enemy->totalPower = 1.0f;
    play("at 0.1 tap 270 500\n", 6.0f);
    ASSERT_NE(testing_support::find_shown(world(), "winScreen"), nullptr);
    expect_clear_of_ads("battle won");
}

TEST_P(AdLayoutTest, MergeBoardWithItsTutorialTheBookAndTheNewFighterPopUp) {
    start(content::kMergeScene);
    ASSERT_NE(testing_support::find_shown(world(), "tutObject1"), nullptr) << "tap BUY";
    ASSERT_NE(testing_support::find_shown(world(), "GenerateBasicCube"), nullptr);
    expect_clear_of_ads("merge board, tutorial");

    play("at 0.1 tap OpenBook\n", 0.8f);
    ASSERT_NE(testing_support::find_shown(world(), "Book"), nullptr);
    expect_clear_of_ads("book");
    world().find("Book")->set_active(false);

    show("newMutantUnlockedPOPUP");
    expect_clear_of_ads("new fighter pop-up");
}

// The loading screen's own ads, as it shows them when it is enabled: the collapsible banner
// (tall until collapsed) and the MREC, both along the bottom.
TEST_P(AdLayoutTest, LoadingScreenWithItsMrecAndCollapsibleBanner) {
    eng().scenes.frames_per_load = 60 * 60;  // the loading screen stays up
    start(content::kLoadingScene);
    engine::GameObject* loader = world().find("LoadSCene");
    ASSERT_NE(loader, nullptr);
    loader->set_active(false);
    loader->set_active(true);  // its ads, now that the networks are up
    run_for(2.0f);
    ASSERT_NE(testing_support::find_shown(world(), "sandboxMrec"), nullptr);
    ASSERT_NE(testing_support::find_shown(world(), "sandboxCollapsible"), nullptr);
    expect_clear_of_ads("loading screen");
}

// AdMob's adaptive banner when MAX has none.
TEST_P(AdLayoutTest, MergeBoardUnderAdMobsBanner) {
    start(content::kMergeScene, {"max.banner.fillRate=0"});
    ASSERT_NE(testing_support::find_shown(world(), "sandboxBanner"), nullptr);
    expect_clear_of_ads("merge board, AdMob's banner");
}

// A 9:21 phone, the 9:16 design, a 9:20 phone, a 3:4 tablet.
INSTANTIATE_TEST_SUITE_P(ScreenSizes, AdLayoutTest,
                         ::testing::Values(Vec2{1080, 2520}, Vec2{540, 960}, Vec2{1080, 2400},
                                           Vec2{1536, 2048}),
                         [](const auto& info) {
                             return std::to_string(int(info.param.x)) + "x" +
                                    std::to_string(int(info.param.y));
                         });

}  // namespace
