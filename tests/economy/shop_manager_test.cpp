// The skin shop on the real runner scene with a real character: first-run keys, prices,
// the purchase lottery and its timing, selecting skins, free cash and damaged saves.
#include "economy/shop_manager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "content/track_palette.h"
#include "foundation/saved_keys.h"
#include "monetization/ads_manager.h"
#include "monetization/analytics_manager.h"
#include "runner/player.h"
#include "runner/runner_level_fixture.h"

namespace {

using testing_support::kFinish;
using testing_support::RunnerLevelTest;

class ShopTest : public RunnerLevelTest {
  protected:
    ~ShopTest() override { engine::set_log_enabled(false); }

    ShopManager& shop() { return ShopManager::Instance(); }
    const std::vector<engine::MaterialPtr>& skins() { return content::track::palette().skins; }

    // The scene with a level, past the shop's 1 s start-up, the shop open, the log on.
    void open_shop() {
        load_level(kFinish);
        run_for(ShopManager::kStartDelay);
        tap("ShowShopScreen");
        engine::set_log_enabled(true);  // the ad facade switches it off outside debug mode
        engine::clear_log_lines();
    }
    // Saved skins before the scene loads: skin i owned when owned[i] is 1.
    void save_skins(const std::vector<int>& owned, int current) {
        for (std::size_t i = 0; i < owned.size(); ++i) keys::Board(int(i)).set(owned[i]);
        keys::CurrentBoard.set(current);
        keys::FirstShop.set(1);
    }

    void tap(std::string_view name) {
        engine::GameObject* o = find_any(name);
        ASSERT_NE(o, nullptr) << name;
        tap_at(screen_centre(*o));
    }
    std::string text_of(std::string_view name) {
        engine::GameObject* o = find_any(name);
        auto* t = o ? o->get_component<engine::Text>() : nullptr;
        return t ? t->text : std::string("<no text>");
    }
    void tap_cell(int i) { tap("SelectedItem " + std::to_string(i)); }
    engine::GameObject& cell(int i) { return *find_any("SelectedItem " + std::to_string(i)); }
    std::string frame(int i) { return cell(i).get_component<engine::Image>()->sprite; }
    engine::GameObject& cover(int i) { return *cell(i).children()[1]; }
    std::string cover_sprite(int i) { return cover(i).get_component<engine::Image>()->sprite; }

    std::vector<int> owned() {
        std::vector<int> out;
        for (int i = 0; i < 9; ++i)
            if (keys::Board(i).get() == 1) out.push_back(i);
        return out;
    }
    bool buttons_interactable() {
        return shop().PurchaseBtn->interactable && shop().FreeCashBtn->interactable &&
               shop().backBtn->interactable;
    }
    // The skin the preview and the runner character wear, or -1 when they differ.
    int worn() {
        const engine::MaterialPtr preview = shop().body->material;
        if (Player::Instance().bodySkin->material != preview) return -1;
        auto it = std::find(skins().begin(), skins().end(), preview);
        return it == skins().end() ? -1 : int(it - skins().begin());
    }
    // Runs frames until `done` or `seconds` of game time; the game time it took.
    double time_until(const std::function<bool()>& done, float seconds) {
        const double t0 = eng().time.time;
        run_until(done, seconds);
        return eng().time.time - t0;
    }
};

TEST_F(ShopTest, FirstRunCreatesTheKeysAfterOneSecondAndOpensWithItsCamera) {
    load_level(kFinish);
    run_for(0.9f);
    EXPECT_FALSE(keys::FirstShop.has());
    run_for(0.15f);
    EXPECT_EQ(keys::FirstShop.get(), 1);
    EXPECT_EQ(owned(), std::vector<int>{0});
    for (int i = 1; i < 9; ++i) EXPECT_TRUE(keys::Board(i).has()) << i;
    EXPECT_EQ(keys::CurrentBoard.get(), 0);
    EXPECT_EQ(shop().BoardTotal, 1);
    EXPECT_EQ(text_of("purchaseText"), "1500");
    EXPECT_EQ(frame(0), shop().GreenFrame);
    EXPECT_FALSE(cover(0).active_self());
    for (int i = 1; i < 9; ++i) {
        EXPECT_TRUE(cover(i).active_self()) << i;
        EXPECT_EQ(cover_sprite(i), shop().GrayFrame) << i;
    }
    EXPECT_EQ(worn(), 0);

    EXPECT_FALSE(shown("ShopCamera"));
    tap("ShowShopScreen");
    EXPECT_TRUE(shown("ShopScreen"));
    EXPECT_TRUE(shown("ShopCamera"));
    EXPECT_GT(shop().ShopCamera->get_component<engine::Camera>()->depth, 0);
    tap("ShowStartScreenPanel");
    EXPECT_FALSE(shown("ShopCamera"));
    EXPECT_TRUE(shown("startScreen"));
}

TEST_F(ShopTest, PurchaseWithExactlyThePriceDrawsALockedSkinAndSelectsIt) {
    keys::Cash.set(1500);
    open_shop();
    const int sounds = plays("skinChange");
    const auto vibrations = eng().device.vibrations().size();
    tap("PurchaseItem");
    EXPECT_FALSE(buttons_interactable());

    // The highlight hops over locked cells, one at a time; cash is charged at the prize.
    std::vector<int> highlighted;
    const double settled = time_until(
        [&] {
            int shown_now = 0;
            for (int i = 0; i < 9; ++i) {
                if (!cover(i).active_self() || cover_sprite(i) != shop().QuestionFram) continue;
                ++shown_now;
                EXPECT_NE(keys::Board(i).get(), 1) << "highlight on an owned cell " << i;
                if (highlighted.empty() || highlighted.back() != i) highlighted.push_back(i);
            }
            EXPECT_LE(shown_now, 1);
            return owned().size() == 2;
        },
        4.0f);
    EXPECT_GT(settled, 3.15);
    EXPECT_LT(settled, 3.45);
    EXPECT_GE(highlighted.size(), 5u);
    frames(1);  // the prize is selected one frame after it is unlocked

    const int prize = owned().back();
    EXPECT_EQ(keys::Cash.get(), 0);
    EXPECT_EQ(keys::CurrentBoard.get(), prize);
    EXPECT_EQ(worn(), prize);
    EXPECT_EQ(frame(prize), shop().GreenFrame);
    EXPECT_EQ(frame(0), shop().YellowFrame);
    EXPECT_FALSE(cover(prize).active_self());
    for (int i = 1; i < 9; ++i)
        if (i != prize) {
            EXPECT_EQ(cover_sprite(i), shop().GrayFrame) << i;
        }
    EXPECT_EQ(plays("skinChange"), sounds + 1);
    EXPECT_EQ(eng().device.vibrations().size(), vibrations + 1);
    EXPECT_EQ(text_of("purchaseText"), "3000");
}

TEST_F(ShopTest, ButtonsStayOffForThreeAndAHalfSeconds) {
    keys::Cash.set(1500);
    open_shop();
    tap("PurchaseItem");
    const double t = time_until([&] { return buttons_interactable(); }, 5.0f);
    EXPECT_NEAR(t, ShopManager::kButtonLock, 2.0 / 60.0);
}

TEST_F(ShopTest, LastSkinSettlesInAboutHalfASecondThenAllAreOwned) {
    save_skins({1, 1, 1, 1, 1, 1, 1, 1, 0}, 2);
    keys::Cash.set(12000 + 7);
    open_shop();
    EXPECT_EQ(text_of("purchaseText"), "12000");
    tap("PurchaseItem");
    const double t = time_until([&] { return keys::Board(8).get() == 1; }, 2.0f);
    EXPECT_GT(t, 0.55);
    EXPECT_LT(t, 0.7);
    frames(1);
    EXPECT_EQ(keys::Cash.get(), 7);
    EXPECT_EQ(keys::CurrentBoard.get(), 8);
    EXPECT_EQ(worn(), 8);
    EXPECT_EQ(shop().BoardTotal, 9);

    keys::Cash.set(1000000);
    shop().PurchaseItem();
    run_for(4.0f);
    EXPECT_EQ(logged_count("Total Board Unlocked"), 1);
    EXPECT_EQ(keys::Cash.get(), 1000000);
    EXPECT_EQ(keys::CurrentBoard.get(), 8);
}

TEST_F(ShopTest, RefusedPurchasesOnlyWriteALogLine) {
    struct Case {
        std::vector<int> owned;
        int cash;
        const char* line;
    };
    const Case cases[] = {
        {{1, 0, 0, 0, 0, 0, 0, 0, 0}, 1499, "Not Enough Cash"},
        {{1, 0, 0, 0, 1, 0, 0, 0, 0}, 2999, "Not Enough Cash"},
        {{1, 1, 1, 1, 1, 1, 1, 1, 1}, 1000000, "Total Board Unlocked"},
    };
    open_shop();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line + std::string(" with ") + std::to_string(c.cash));
        save_skins(c.owned, 0);
        keys::Cash.set(c.cash);
        shop().ChangeSprite();
        engine::clear_log_lines();
        tap("PurchaseItem");
        EXPECT_TRUE(buttons_interactable());
        run_for(4.0f);
        EXPECT_EQ(logged_count(c.line), 1);
        EXPECT_EQ(keys::Cash.get(), c.cash);
        EXPECT_EQ(int(owned().size()), std::count(c.owned.begin(), c.owned.end(), 1));
        EXPECT_EQ(keys::CurrentBoard.get(), 0);
        for (int i = 0; i < 9; ++i)
            if (cover(i).active_self()) {
                EXPECT_EQ(cover_sprite(i), shop().GrayFrame) << i;
            }
    }
}

// Before the start-up step the count of owned skins is still 0 and so is the price: a
// purchase then would pass the cash check and be charged the real price at the prize.
class ShopStartUpTest : public ShopTest {
  protected:
    void buy_before_start_up(std::size_t owned_after) {
        load_level(kFinish);
        engine::set_log_enabled(true);
        run_for(0.2f);
        tap("ShowShopScreen");
        run_for(0.25f);
        tap("PurchaseItem");  // about half a second after the scene loaded
        EXPECT_EQ(logged_count("Shop Not Ready"), 1);
        run_for(4.0f);
        EXPECT_EQ(eng().prefs().get_int("Cash"), 0);
        EXPECT_EQ(owned().size(), owned_after);
        EXPECT_TRUE(buttons_interactable());
        // Once the shop has started, the same purchase is refused for the cash it lacks.
        engine::clear_log_lines();
        tap("PurchaseItem");
        EXPECT_EQ(logged_count("Not Enough Cash"), 1);
    }
};

TEST_F(ShopStartUpTest, NoPurchaseOnCreditWithFourSkinsOwned) {
    save_skins({1, 1, 0, 1, 0, 1, 0, 0, 0}, 0);
    buy_before_start_up(4);
}

TEST_F(ShopStartUpTest, NoPurchaseOnCreditOnAFreshSave) {
    buy_before_start_up(1);
}

// How the shop reads: short of cash the price is red on a dull button; a locked cell shows
// the silhouette of what it holds, and the lottery's "?" hides it; every skin owned, the button
// says so instead of a price; every swatch sits in a light ring.
class ShopLooksTest : public ShopTest {
  protected:
    engine::Vec4 colour(const char* name) {
        return find_any(name)->get_component<engine::Graphic>()->color;
    }
    static bool shown(engine::GameObject& o) { return o.active_in_hierarchy(); }
};

TEST_F(ShopLooksTest, ThePriceIsRedOnADullButtonWhileShortOfCash) {
    save_skins({1, 0, 0, 0, 0, 0, 0, 0, 0}, 0);
    keys::Cash.set(1499);
    open_shop();
    frames(1);
    const engine::Vec4 short_price = colour("purchaseText"), short_face = colour("PurchaseItem");
    keys::Cash.set(1500);
    frames(1);
    EXPECT_NE(colour("purchaseText"), short_price) << "affordable looks different";
    EXPECT_NE(colour("PurchaseItem"), short_face);
    EXPECT_GT(colour("purchaseText").y, short_price.y + 0.3f) << "red while short";
}

TEST_F(ShopLooksTest, LockedCellsShowTheSilhouetteOfWhatTheyHold) {
    save_skins({1, 0, 0, 0, 0, 0, 0, 0, 0}, 0);
    open_shop();
    frames(1);
    for (int i = 1; i < 9; ++i) {
        ASSERT_TRUE(shown(cover(i))) << i;
        EXPECT_TRUE(shown(*cover(i).find_child("silhouette"))) << i;
    }
    EXPECT_FALSE(shown(cover(0))) << "owned: no cover";
}

TEST_F(ShopLooksTest, TheLotterysQuestionMarkHidesTheSilhouetteUnderIt) {
    save_skins({1, 0, 0, 0, 0, 0, 0, 0, 0}, 0);
    keys::Cash.set(1500);
    open_shop();
    frames(1);
    tap("PurchaseItem");
    run_for(1.0f);  // the lottery hops
    int questions = 0;
    for (int i = 1; i < 9; ++i)
        if (cover_sprite(i) == shop().QuestionFram) {
            ++questions;
            EXPECT_FALSE(shown(*cover(i).find_child("silhouette"))) << i;
        } else {
            EXPECT_TRUE(shown(*cover(i).find_child("silhouette"))) << i;
        }
    EXPECT_EQ(questions, 1);
}

TEST_F(ShopLooksTest, WithEverySkinOwnedTheButtonSaysSoInsteadOfAPrice) {
    save_skins({1, 0, 0, 0, 0, 0, 0, 0, 0}, 0);
    open_shop();
    frames(1);
    EXPECT_FALSE(shown(*find_any("allOwned")));
    EXPECT_TRUE(shown(*find_any("purchaseText")));
    save_skins({1, 1, 1, 1, 1, 1, 1, 1, 1}, 0);
    shop().ChangeSprite();
    frames(1);
    EXPECT_TRUE(shown(*find_any("allOwned")));
    EXPECT_FALSE(shown(*find_any("purchaseText"))) << "no price for nothing left to buy";
}

// The darkest skin stands out of its dark cell.
TEST_F(ShopLooksTest, EverySwatchSitsInALightRing) {
    open_shop();
    frames(1);
    for (int i = 0; i < 9; ++i) {
        engine::GameObject* ring = cell(i).find_child("skin");
        ASSERT_NE(ring, nullptr);
        const engine::Vec4 c = ring->get_component<engine::Image>()->color;
        EXPECT_GT(c.x + c.y + c.z, 2.5f) << i;
        EXPECT_NE(ring->find_child("swatch"), nullptr) << i;
    }
}

TEST_F(ShopTest, CellsSelectOwnedSkinsOnly) {
    save_skins({1, 0, 0, 1, 0, 0, 0, 0, 0}, 0);
    open_shop();
    const int sounds = plays("skinChange");
    const auto vibrations = eng().device.vibrations().size();

    tap_cell(0);  // already selected: nothing at all
    tap_cell(5);  // locked: its cover takes the tap
    EXPECT_EQ(keys::CurrentBoard.get(), 0);
    EXPECT_EQ(plays("skinChange"), sounds);
    EXPECT_EQ(eng().device.vibrations().size(), vibrations);
    EXPECT_EQ(worn(), 0);

    tap_cell(3);
    EXPECT_EQ(keys::CurrentBoard.get(), 3);
    EXPECT_EQ(frame(3), shop().GreenFrame);
    EXPECT_EQ(frame(0), shop().YellowFrame);
    EXPECT_EQ(worn(), 3);
    EXPECT_EQ(plays("skinChange"), sounds + 1);
    EXPECT_EQ(eng().device.vibrations().size(), vibrations + 1);
}

TEST_F(ShopTest, FreeCashPaysOnlyWhenTheAdGrantsTheReward) {
    open_shop();
    tap("FreeCash");
    EXPECT_EQ(AnalyticsManager::PlacementName, "Shop_Rev");
    run_for(1.0f);
    EXPECT_EQ(keys::Cash.get(), 0) << "no network here: no ad, no reward";
    AdsManager::Instance()->InvokeReward();
    EXPECT_EQ(keys::Cash.get(), 500);
}

TEST_F(ShopTest, DamagedSavesNeitherHangNorBreakTheShop) {
    // A "Board_" value other than 0 or 1 counts as locked and can be won; the last such skin
    // once made the draw loop forever.
    struct Case {
        std::vector<int> owned;
        int current;
        int prize;  // the only skin to win, -1 for any
    };
    const Case cases[] = {
        {{1, 1, 1, 1, 1, 1, 1, 1, -1}, 0, 8},
        {{1, 2, 2, 2, 2, 2, 2, 2, 2}, 0, -1},
        {{1, 0, 0, 0, 0, 0, 0, 0, 0}, 42, -1},  // "CurrentBoard" beyond the cells
        {{1, 0, 0, 0, 0, 0, 0, 0, 0}, -3, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("current " + std::to_string(c.current) + ", last " +
                     std::to_string(c.owned.back()));
        save_skins(c.owned, c.current);  // then the scene again, with its 1 s start-up
        const int owned_before = int(owned().size());
        keys::Cash.set(1000000);
        open_shop();
        const bool in_range = c.current >= 0 && c.current < 9;
        EXPECT_EQ(worn(), in_range ? c.current : 0) << "out of range keeps the first skin";
        for (int i = 0; i < 9; ++i)
            if (i != c.current) {
                EXPECT_NE(frame(i), shop().GreenFrame) << i;
            }

        tap("PurchaseItem");
        ASSERT_TRUE(run_until([&] { return int(owned().size()) == owned_before + 1; }, 4.0f));
        run_for(0.5f);
        const int prize = keys::CurrentBoard.get();
        if (c.prize >= 0) {
            EXPECT_EQ(prize, c.prize);
        }
        EXPECT_EQ(keys::Board(prize).get(), 1);
        EXPECT_EQ(worn(), prize);
        EXPECT_EQ(frame(prize), shop().GreenFrame);
        EXPECT_EQ(keys::Cash.get(), 1000000 - 1500 * owned_before);
    }
}

}  // namespace
