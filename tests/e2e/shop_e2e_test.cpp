// The skin shop through the real program: a script opens the shop and buys a skin with
// exactly its price; the dumped store holds the new skin, selected, and no cash.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "support/run_program.h"
#include "support/test_engine.h"

namespace {

TEST(ShopEndToEnd, ScriptedPurchaseUnlocksAndSelectsASkin) {
    const auto dir = testing_support::unique_temp_dir("shop-e2e");
    std::ofstream(dir / "shop.txt") << "at 1.2 tap ShowShopScreen\n"
                                       "after 0.3 tap PurchaseItem\n";
    const std::string cmd = std::string("'") + TT_BINARY +
                            "' --headless --scene 1 --seconds 6 --dump-prefs"
                            " --set-pref Cash=int:1500 --script '" +
                            (dir / "shop.txt").string() + "' --save-dir '" +
                            (dir / "save").string() + "' 2>/dev/null";
    const auto [out, exit_code] = testing_support::run_program(cmd);
    ASSERT_EQ(exit_code, 0) << out;

    const auto prefs = nlohmann::json::parse(testing_support::last_line(out));
    EXPECT_EQ(prefs["Cash"], 0);
    EXPECT_EQ(prefs["FirstShop"], 1);
    const int current = prefs["CurrentBoard"];
    EXPECT_NE(current, 0) << "the prize is selected";
    int owned = 0;
    for (int i = 0; i < 9; ++i) owned += prefs["Board_" + std::to_string(i)] == 1;
    EXPECT_EQ(owned, 2);
    EXPECT_EQ(prefs["Board_" + std::to_string(current)], 1);
    std::filesystem::remove_all(dir);
}

}  // namespace
