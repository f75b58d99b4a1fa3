// Every screen of a first session, built by the real scene builders and reached by taps:
// none of the elements a player must read (titles, labels, buttons, hints, the OFFLINE
// badge) lies over another, at each screen size in the list below; and, drawn by the front
// end (with a display), every text reaches 4.5 : 1 against what is behind it.
#include <gtest/gtest.h>
#include <stb_image.h>

#include <cstdlib>

#include "app/frontend/frontend.h"
#include "app/frontend/screen_painter.h"
#include "content/build_list.h"
#include "content/merge_scene.h"
#include "foundation/saved_keys.h"
#include "merge/level_control.h"
#include "merge/power.h"
#include "runner/game_manager.h"
#include "runner/ui_manager.h"
#include "support/layout_check.h"
#include "support/screen_layout.h"
#include "support/screen_steps.h"
#include "support/test_engine.h"
#include "twerk/twerk_character.h"
#include "twerk/twerk_controller.h"

namespace {

using testing_support::EngineTest;

// Runs each test once per screen size. start() sets the size and loads a scene; the test then
// reaches a screen by scripted taps, or by starting a panel's routine itself, and hands the names
// of its elements to expect_readable(), which lays them out and reports every pair that overlaps.
// Elements are found by name, so renaming an object in a scene builder needs the same change in
// the lists here.
class ScreenLayoutTest : public testing_support::ScreenSteps,
                         public ::testing::WithParamInterface<engine::Vec2> {
  protected:
    // The size is set before the scene loads, so whatever reads it while the scene is built or in
    // its first two frames already gets the size under test.
    void start(int scene) {
        eng().ui.screen_size = GetParam();
        content::RegisterBuildList(eng(), TT_DATA_DIR);
        eng().scenes.load_now(world(), scene);
        frames(2);
    }
    // Fails with every overlapping pair among `names` (and the OFFLINE badge when offline).
    void expect_readable(const std::string& screen, const std::vector<std::string>& names) {
        auto elements = testing_support::lay_out(world(), names, GetParam());
        // The layout may hold fewer elements than there are names, and an empty one would pass the
        // overlap check without showing anything. So half of the names, rounded down, must be
        // there: 4 of 9. The badge is added only afterwards and does not count.
        EXPECT_GE(elements.size(), names.size() / 2) << screen << ": most of them are shown";
        // The badge is not looked up by name: its rectangle comes from the front end for this
        // screen size, and its object is null.
        if (!eng().device.internet_reachable())
            elements.push_back({"OFFLINE", app::offline_badge_rect(GetParam()), nullptr});
        // Failures are added without stopping, so one run lists every collision on the screen.
        for (const std::string& pair : testing_support::overlaps(elements))
            ADD_FAILURE() << screen << ": " << pair;
    }
};

const std::vector<std::string> kTopRow{"SettingPanelOnOff", "levelText", "cashPanel"};

// Takes its list by value, so the caller's own stays as it was and a braced list can be passed
// directly.
std::vector<std::string> with_top_row(std::vector<std::string> names) {
    names.insert(names.end(), kTopRow.begin(), kTopRow.end());
    return names;
}

TEST_P(ScreenLayoutTest, RunnerStartPanelWithItsSettingsOpenAndOffline) {
    start(content::kRunnerScene);
    // From here on expect_readable() also checks the badge against the named elements.
    eng().device.set_internet_reachable(false);
    // The tap comes at 0.2 s, which leaves the panel 0.6 s to open.
    play("at 0.2 tap SettingPanelOnOff\n", 0.8f);
    // Stops here if the tap did not open the panel. The half rule would not notice: 15 names are
    // passed below, and 7 are enough for it.
    ASSERT_NE(testing_support::find_shown(world(), "settingPanel"), nullptr);
    std::vector<std::string> names{"settingPanel",     "levelStrip",     "tapHint",
                                   "startScreen/hand", "ShowShopScreen", "ShowShopScreen/label"};
    for (int i = 1; i <= 6; ++i) names.push_back("indicator" + std::to_string(i));
    expect_readable("start panel", with_top_row(names));
}

TEST_P(ScreenLayoutTest, InGameHintsGaugeAndBars) {
    start(content::kRunnerScene);
    // The script has no "up", so the finger stays down where it landed. A touch that has not moved
    // leaves the drag hint on the screen, as the next check requires.
    play("at 0.2 tap TapToPlay\nafter 0.2 down 270 820\n", 0.8f);
    ASSERT_NE(testing_support::find_shown(world(), "dragHint"), nullptr);
    // What can be shown at once: the drag hint with the stun (a wall before the first drag);
    // the beam's gauge and hint (instead of the drag hint).
    show("stunHint");
    auto stunned = with_top_row({"fatBarAnimation", "dragHint/text", "dragHint/hand"});
    stunned.insert(stunned.end(), {"stunHint/text", "stunHint/stunBar"});
    expect_readable("in-game panel, stunned", stunned);
    // The hints are switched by hand here, so nothing in the game takes the earlier ones away
    // before the beam's are shown.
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
    // Holds the titles of both panels, so one list serves the win and the lose panel. A title that
    // is not laid out does no harm, since 4 of the 9 names are enough.
    const std::vector<std::string> meter{"mainScreen",      "multiplierText",   "meterBar",
                                         "cashText",        "Claim2X",          "noThanksButton",
                                         "winScreen/title", "loseScreen/title", "cashPanel"};
    // The panel's routine is started directly, so no level has to be played to its end first.
    GameManager::Instance().start_routine(ui.ShowGameWinScreenPanel(0.0f));
    frames(60 * 4);  // "No, thanks" is shown after 3 s
    ASSERT_NE(testing_support::find_shown(world(), "noThanksButton"), nullptr);
    // The button that leads on must stay away while the reward is still open; the lose panel is
    // held to the same rule below with SkipLevel.
    EXPECT_EQ(testing_support::find_shown(world(), "RestartGameAfterWin"), nullptr)
        << "the reward's choice first";
    expect_readable("win panel", meter);

    GameManager::Instance().start_routine(ui.ShowGameOverScreenPanel(0.0f));
    frames(60 * 4);
    EXPECT_EQ(testing_support::find_shown(world(), "SkipLevel"), nullptr);
    expect_readable("lose panel", meter);
}

TEST_P(ScreenLayoutTest, ShopOfflineWithEverySkinOwned) {
    // The keys are set before start(), so the scene finds all nine skins owned when it loads.
    for (int i = 0; i < 9; ++i) keys::Board(i).set(1);
    keys::FirstShop.set(1);
    start(content::kRunnerScene);
    eng().device.set_internet_reachable(false);
    play("at 1.2 tap ShowShopScreen\n", 1.5f);
    std::vector<std::string> names{"ShopScreen/title", "ShowStartScreenPanel", "cashPanel",
                                   "PurchaseItem", "FreeCash"};
    // These names count from 0 and have a space before the number, unlike the start panel's
    // indicators, which count from 1 without one.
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
    // With the enemy's power cut to 1 a single tap decides the battle; the rest of the 6 s is for
    // the blow and the result panel.
    play("at 0.1 tap 270 500\n", 6.0f);
    ASSERT_NE(testing_support::find_shown(world(), "winScreen"), nullptr);
    EXPECT_EQ(testing_support::find_shown(world(), "NextLevel"), nullptr)
        << "the reward's choice first";
    // The cards and the top texts are listed again because they must also keep clear of the result
    // panel. The device is still offline, so the badge is checked here too.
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
    // Only for elements that are shown, because the found object is used at once. The check on
    // Book above comes first for that reason.
    auto rect_of = [&](const char* name) {
        return testing_support::find_shown(world(), name)
            ->get_component<engine::RectTransform>()
            ->screen_rect(screen);
    };
    const engine::ScreenRect page = rect_of("page"), view = rect_of("Lab1");
    // Half a unit of slack on each side absorbs rounding: an edge 0.4 outside still passes, one
    // 0.6 outside does not. Equal rectangles count as inside.
    auto inside = [](engine::ScreenRect in, engine::ScreenRect out) {
        return in.x >= out.x - 0.5f && in.y >= out.y - 0.5f &&
               in.x + in.w <= out.x + out.w + 0.5f && in.y + in.h <= out.y + out.h + 0.5f;
    };
    EXPECT_TRUE(inside(view, page));
    // Lab1 stands for all the cards at once: they are checked to lie inside it, so a title or tab
    // clear of Lab1 is clear of them too. The page itself is not in the list, since these elements
    // lie on it and would all be reported.
    const std::vector<std::string> frame{"Book/title", "OpenLab1", "OpenLab2", "CloseBook", "Lab1"};
    for (const std::string& pair :
         testing_support::overlaps(testing_support::lay_out(world(), frame, screen)))
        ADD_FAILURE() << pair;
    // The overlap check says nothing about an element that is absent or hangs over the screen's
    // edge, so the frame's main parts are checked for that separately.
    for (const std::string& fault :
         testing_support::missing_or_cut_off(world(), screen, {"page", "Book/title", "CloseBook"}))
        ADD_FAILURE() << fault;

    // Collects the cards that are active at this moment and checks each one against the view on
    // the way. It is called before and after the drag; the second call is made only for those
    // checks.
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
    // The same card is asked before and after the drag. It has to be inactive first, or finding it
    // active at the end would not show that anything scrolled.
    engine::GameObject* last = world().find("parent_1")->children().back();
    const auto before = shown_cards();
    EXPECT_GE(before.size(), 6u) << "two rows at least";
    EXPECT_FALSE(last->active_self()) << "the last row is below the view";

    // Turns the drag's length from layout units into screen units, so the list is pulled equally
    // far at every size: at a scale of 2 the 300 becomes 600.
    const float k = engine::layout_scale(screen);
    // Starts three tenths of the view's height below its centre. That is still inside the view,
    // whose edge is at five tenths, and leaves room to drag upwards.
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
                             // GoogleTest allows only letters, digits and underscores in these
                             // names, so the sizes are cut to whole numbers, as in 540x960; a
                             // decimal point would be rejected.
                             return std::to_string(int(info.param.x)) + "x" +
                                    std::to_string(int(info.param.y));
                         });

// Every text of every screen of a first session reaches 4.5 : 1 against what is behind it,
// measured on the pixels the front end draws (so the check needs a display).
class TextContrastTest : public EngineTest {
  protected:
    // A skip or a failed ASSERT in SetUp keeps the test's body from running, so the tests can use
    // window_ without checking it.
    void SetUp() override {
        const char* display = std::getenv("DISPLAY");
        if (!display || !*display) GTEST_SKIP() << "no display available (DISPLAY is not set)";
        app::FrontendOptions options;
        // Without vsync the draws do not wait for the display, and without audio no sound device
        // is needed.
        options.vsync = false;
        options.audio = false;
        options.gles = app::gles_asked_by_environment();
        std::string why;
        window_ = app::Frontend::open(options, why);
        ASSERT_TRUE(window_) << why;
        content::RegisterBuildList(eng(), TT_DATA_DIR);
    }
    // Advances the game in fixed steps, 60 for each second asked for, with the fraction cut off:
    // 3.5 s are 210 steps. The script's player acts before the step, so its input already counts
    // in that step.
    void run(float seconds, app::ScriptPlayer* player = nullptr) {
        for (int i = 0; i < int(seconds * 60.0f); ++i) {
            ASSERT_TRUE(window_->pump(eng()));
            if (player) player->before_frame(eng());
            eng().frame(kStep);
            // At 0.2 s, which is 12 steps, only steps 0 and 8 are drawn. Anything that moves per
            // draw therefore lags behind the game's time, which expect_readable() makes up for
            // with draws of its own.
            if (i % 8 == 0) window_->draw(eng());  // drawing is slow: now and then will do
        }
    }
    // Each call has a player of its own, but the engine's input carries over: a finger left down
    // by one script is still down when the next one begins.
    void play(const std::string& text, float seconds) {
        std::string error;
        auto script = app::parse_script(text, "contrast.script", error);
        ASSERT_TRUE(script) << error;
        app::ScriptPlayer player(std::move(*script));
        run(seconds, &player);
    }
    // Takes the picture through a PNG file that is read back, and overwrites the last one of that
    // name. If reading fails, the test is marked as failed and the pixels stay empty.
    testing_support::Pixels shot(const char* name) {
        const auto file = save_dir() / (std::string(name) + ".png");
        std::string error;
        EXPECT_TRUE(window_->save_screenshot(file, error)) << error;
        testing_support::Pixels p;
        int channels = 0;
        // The final 4 asks for four channels whatever the file holds, which the size of the copy
        // below relies on: width times height times 4 bytes.
        unsigned char* data = stbi_load(file.c_str(), &p.width, &p.height, &channels, 4);
        EXPECT_NE(data, nullptr) << file;
        if (data) p.rgba.assign(data, data + std::size_t(p.width) * std::size_t(p.height) * 4);
        stbi_image_free(data);
        return p;
    }
    // The frame drawn as it is and once more with its texts hidden; fails for every text
    // below 4.5 : 1 and for each of `must` that is not seen at all.
    void expect_readable(const std::string& screen, const std::vector<std::string>& must = {}) {
        SCOPED_TRACE(screen);
        for (int i = 0; i < 15; ++i) window_->draw(eng());  // panels slide in over 12 draws
        const testing_support::Pixels with = shot("with");
        // Remembers just the texts that were enabled, so that restoring them does not switch on
        // any the game had turned off.
        std::vector<engine::Text*> hidden;
        for (engine::Text* t : world().find_components<engine::Text>())
            if (t->enabled()) {
                t->set_enabled(false);
                hidden.push_back(t);
            }
        // No step of the game runs between the two pictures, so the hidden texts are what makes
        // them differ.
        window_->draw(eng());
        const testing_support::Pixels without = shot("without");
        for (engine::Text* t : hidden) t->set_enabled(true);
        const auto measured =
            testing_support::measure_text_contrast(world(), eng().ui.screen_size, with, without);
        int seen = 0;
        // Counts the texts with any ink in the picture. At least three are required, because a
        // blank frame would have no low contrast to report and would pass.
        for (const auto& m : measured) seen += m.ink > 0;
        EXPECT_GE(seen, 3) << "texts measured";
        for (const std::string& fault : testing_support::low_contrast_texts(measured))
            ADD_FAILURE() << screen << ": " << fault;
        // The whole text has to match, capitals and punctuation included, so a changed caption
        // must be changed here as well.
        for (const std::string& text : must)
            EXPECT_TRUE(std::any_of(measured.begin(), measured.end(),
                                    [&](const auto& m) { return m.text == text && m.ink > 0; }))
                << screen << ": \"" << text << "\" is not seen";
    }
    // Looked up afresh at each call, so it belongs to the scene loaded now. Call it only while the
    // merge scene is loaded.
    LevelControl& merge_board() { return *world().find_component<LevelControl>(); }

    std::unique_ptr<app::Frontend> window_;
};

TEST_F(TextContrastTest, EveryTextOfTheRunnerReachesFourAndAHalfToOne) {
    eng().scenes.load_now(world(), content::kRunnerScene);
    run(1.0f);
    expect_readable("start panel", {"LEVEL 1"});
    play("at 0.1 tap TapToPlay\nafter 0.2 down 270 820\n", 0.8f);
    expect_readable("in-game panel", {"HOLD AND DRAG"});
    // The script above put a finger down and never lifted it; it is lifted here so that the taps
    // below begin as new touches.
    eng().input.feed_up();
    GameManager::Instance().start_routine(UIManager::Instance().ShowGameWinScreenPanel(0.0f));
    run(3.5f);
    expect_readable("win panel with the reward", {"LEVEL COMPLETE!"});
    // Taking this choice brings up the buttons that lead on. It can be tapped only because the 3.5
    // s before it outlast the 3 s the button waits.
    play("at 0.1 tap MoThanks\n", 1.0f);
    expect_readable("win panel's way on", {"NEXT", "RETRY"});
    GameManager::Instance().start_routine(UIManager::Instance().ShowGameOverScreenPanel(0.0f));
    run(3.5f);
    play("at 0.1 tap MoThanks\n", 1.0f);
    expect_readable("lose panel's way on", {"LEVEL FAILED", "SKIP"});
    // Leaves the lose panel for the next level, whose start panel has the shop button tapped next.
    GameManager::Instance().NextLevel();
    play("at 0.5 tap ShowShopScreen\n", 1.5f);
    expect_readable("shop");
}

TEST_F(TextContrastTest, EveryTextOfTheBattleAndTheMergeFightReachesFourAndAHalfToOne) {
    eng().scenes.load_now(world(), content::kTwerkScene);
    run(1.0f);
    expect_readable("battle");
    world().find_component<TwerkController>()->enemy->totalPower = 1.0f;
    play("at 0.1 tap 270 500\n", 6.0f);
    expect_readable("battle won", {"YOU WIN!"});

    // Set before the scene loads, so the board starts with this money.
    keys::Cash.set(300);
    eng().scenes.load_now(world(), content::kMergeScene);
    run(1.0f);
    expect_readable("merge board, the tutorial's first step", {"Tap BUY for a fighter"});
    play("at 0.1 tap OpenBook\n", 0.6f);
    expect_readable("lab book", {"LAB BOOK"});
    world().find("Book")->set_active(false);
    // Set before the board is started again, so the rounds below run without the tutorial whose
    // first step was read above.
    keys::Tut1.set(1);
    keys::Tut2.set(1);
    keys::Tut3.set(1);
    for (bool win : {true, false}) {
        merge_board().StartMergerGame(false);
        run(1.0f);
        expect_readable("merge board", {"FIGHT!"});
        merge_board().StartFighting();
        run(0.2f);
        // The side that is to lose has its power taken away just after the fight starts: the
        // enemies for a win, the heroes for a defeat. The 4.5 s that follow are for the fight to
        // end and its result to appear.
        for (Power* p : win ? merge_board().EnemyUnits() : merge_board().HeroUnits())
            p->xpPower = 0;
        run(4.5f);
        expect_readable(win ? "merge won" : "merge lost", {win ? "VICTORY!" : "DEFEAT"});
    }
}

}  // namespace
