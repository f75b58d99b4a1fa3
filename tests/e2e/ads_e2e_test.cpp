// Ads from the player's side: the real build list and kit settings, the app's own wiring of
// the sandbox services (clock, presenter, background state), the bot or a script of taps.
// A claim through a watched ad pays x5; an ad closed early pays nothing; the game stands
// still behind a full-screen ad and scripts act on it in real seconds.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>

#include "app/autoplay.h"
#include "app/dump.h"
#include "app/kit_services.h"
#include "app/script.h"
#include "content/build_list.h"
#include "foundation/saved_keys.h"
#include "monetization/ads_manager.h"
#include "support/run_program.h"
#include "support/script_test.h"
#include "support/services_test.h"

namespace {

using testing_support::ScriptTest;

// The first node of a scene dump with this name, depth first; null when there is none.
const nlohmann::ordered_json* FindNode(const nlohmann::ordered_json& node, std::string_view name) {
    if (node.is_object() && node.contains("name") && node["name"] == name) return &node;
    if (node.is_structured())
        for (const auto& child : node)
            if (const nlohmann::ordered_json* found = FindNode(child, name)) return found;
    return nullptr;
}

class AdsEndToEnd : public ScriptTest {
  protected:
    AdsEndToEnd() : ScriptTest("ads.script") {}
    ~AdsEndToEnd() override { kit_.reset(); }  // before the engine, as in the app

    void start(int scene, const std::vector<std::string>& sets = {}) {
        kit_ =
            std::make_unique<app::KitServices>(eng(), testing_support::sandbox_settings(sets), 1);
        content::RegisterBuildList(eng(), TT_DATA_DIR);
        eng().scenes.load_now(world(), scene);
        frames(1);
        AdsManager::Instance()->Initialize_AdNetworks();  // what the accepted policy does
    }
    void play(const std::string& text) {
        ScriptTest::play(text);
        if (!script_) return;
        script_->on_background = [this](double s) {
            kit_->lifecycle().away_for(s, eng().time.real_time);
        };
    }
    void step() override {
        if (script_) script_->before_frame(eng());
        if (bot_) bot_->before_frame();
        frames(1);
        background_frames_ += eng().in_background();
    }
    bool shown(std::string_view name) {
        engine::GameObject* o = world().find(name);
        return o != nullptr;
    }
    std::string text_of(std::string_view name) {
        engine::GameObject* o = world().find(name);
        auto* t = o ? o->get_component<engine::Text>() : nullptr;
        return t ? t->text : "<none>";
    }

    std::unique_ptr<app::KitServices> kit_;
    std::unique_ptr<app::Autoplay> bot_;
    int background_frames_ = 0;
};

TEST_F(AdsEndToEnd, TheBotClaimsInTheBestZoneWatchesTheAdAndGetsFiveTimesTheCash) {
    start(content::kRunnerScene);
    bot_ = std::make_unique<app::Autoplay>(eng());
    double game_when_shown = -1.0;
    std::string title;
    ASSERT_TRUE(run_until(
        [&] {
            if (game_when_shown < 0 && shown("sandboxFullScreen")) {
                game_when_shown = eng().time.time;
                title = text_of("adTitle");
            }
            return !bot_->finished().empty();
        },
        90.0f));
    EXPECT_EQ(title, "Test ad · MAX · Rewarded") << "MAX first, when it has one";
    EXPECT_GT(background_frames_, 60 * 5) << "the game stood still behind the ad";
    EXPECT_EQ(bot_->finished()[0].ending, "rocket");
    EXPECT_EQ(bot_->finished()[0].cash, 2500);
    EXPECT_EQ(keys::Cash.get(), 2500);
    EXPECT_FALSE(eng().in_background());
}

TEST_F(AdsEndToEnd, AScriptClosesTheRewardedAdEarlyAndTheClaimPaysNothing) {
    start(content::kRunnerScene, {"viewer.rewarded=\"script\""});
    bot_ = std::make_unique<app::Autoplay>(eng());  // plays the level to its reward meter
    ASSERT_TRUE(run_until([&] { return shown("mainScreen"); }, 60.0f));
    bot_.reset();
    play(R"(when-shown Claim2X
after 0.5 tap Claim2X
when-shown sandboxFullScreen
after-real 2 tap CloseAd
)");
    ASSERT_TRUE(run_until([&] { return shown("sandboxFullScreen"); }, 5.0f));
    const double game = eng().time.time;
    EXPECT_EQ(text_of("adCountdown"), "Reward in 6");
    EXPECT_EQ(text_of("adTitle"), "Test ad · MAX · Rewarded");
    ASSERT_TRUE(run_until([&] { return !shown("sandboxFullScreen"); }, 5.0f));
    EXPECT_NEAR(eng().time.time, game, 0.05) << "game time stood still behind the ad";
    for (int i = 0; i < 30; ++i) step();
    EXPECT_EQ(keys::Cash.get(), 0) << "closed early: no reward";
    EXPECT_TRUE(shown("mainScreen")) << "the meter waits, its pointer stopped";
    EXPECT_TRUE(AdsManager::Instance()->OnRewardComplete);
}

TEST_F(AdsEndToEnd, ScriptBackgroundStopsGameTimeForItsRealSecondsAndRealMomentsStillCome) {
    start(content::kRunnerScene);
    play("at 1 background 3\nat-real 2.5 tap 10 10\nafter-real 1 tap 20 20\n");
    std::vector<std::string> seen;
    auto& l = world().create("watcher");
    struct Watch : engine::Component {
        std::vector<std::string>* seen;
        void on_application_pause(bool p) override { seen->push_back(p ? "pause" : "resume"); }
    };
    l.add_component<Watch>().seen = &seen;
    for (int i = 0; i < 60 * 5; ++i) step();
    EXPECT_NEAR(eng().time.real_time, 5.0, 0.02);
    EXPECT_NEAR(eng().time.time, 2.0, 0.05) << "three of the five seconds were elsewhere";
    EXPECT_EQ(seen, (std::vector<std::string>{"pause", "resume"}));
    EXPECT_TRUE(script_->finished()) << "the real-time steps ran while the game stood still";
}

TEST_F(AdsEndToEnd, ThePresentersObjectsAreInTheSceneDumpWithTheBannerWhileItIsUp) {
    start(content::kRunnerScene);
    for (int i = 0; i < 60 * 6; ++i) step();
    AdsManager::Instance()->ShowBanner();  // after the networks started
    for (int i = 0; i < 60; ++i) step();
    const nlohmann::ordered_json scene = app::dump_scene(eng());
    const std::string dump = scene.dump();
    for (const char* name :
         {"sandboxBanner", "sandboxMaxBanner", "sandboxMrec", "sandboxCollapsible", "CollapseAd",
          "sandboxFullScreen", "adTitle", "adCountdown", "CloseAd"})
        EXPECT_NE(dump.find(std::string("\"name\":\"") + name + "\""), std::string::npos) << name;
    EXPECT_TRUE(shown("sandboxBanner") || shown("sandboxMaxBanner"));
    EXPECT_FALSE(shown("sandboxFullScreen"));
    // The dump itself says the full-screen panel is down while only the banner is up.
    const nlohmann::ordered_json* panel = FindNode(scene, "sandboxFullScreen");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->at("active"), false);
}

// A scripted session that leaves the app (coming back shows an app-open ad) and then watches
// a rewarded ad replays to the same store and scene: the app switch is in the recording.
TEST(AdsReplay, AScriptedSessionWithAnAppSwitchAndAnAdReplaysExactly) {
    const auto dir = testing_support::unique_temp_dir("ads-replay");
    std::ofstream(dir / "s.txt") << "when-shown ShowShopScreen\nafter 5 background 3\n"
                                    "after-real 9 tap ShowShopScreen\nafter 0.3 tap FreeCash\n";
    const std::string bin = std::string("'") + TT_BINARY + "'";
    const auto q = [](const std::filesystem::path& p) { return "'" + p.string() + "'"; };
    const auto played = testing_support::run_program(
        // No MREC: the loading screen's wish for one comes back with the banners after the
        // app-open ad and would lie over the shop button.
        bin + " --headless --seconds 18 --set-pref accept=int:1 --dump-scene --dump-prefs" +
        " --sandbox-set admob.mrec.fillRate=0" + " --script " + q(dir / "s.txt") + " --save-dir " +
        q(dir / "played") + " --record " + q(dir / "rec") + " 2>/dev/null");
    ASSERT_EQ(played.exit_code, 0);
    std::ifstream rec(dir / "rec" / "session.script");
    std::stringstream recorded;
    recorded << rec.rdbuf();
    EXPECT_NE(recorded.str().find(" background 3\n"), std::string::npos);
    const auto replayed = testing_support::run_program(bin + " --replay " + q(dir / "rec") +
                                                       " --dump-scene --dump-prefs --save-dir " +
                                                       q(dir / "replayed") + " 2>/dev/null");
    ASSERT_EQ(replayed.exit_code, 0);
    EXPECT_EQ(replayed.out, played.out);
    EXPECT_NE(played.out.find("\"Cash\":500"), std::string::npos) << "the ad paid";
    std::filesystem::remove_all(dir);
}

}  // namespace
