// The table of saved keys: fresh-install reads, built key names, typed round trips.
#include "foundation/saved_keys.h"

#include <gtest/gtest.h>

#include "support/test_engine.h"

namespace {

using testing_support::EngineTest;

// The tests go through the typed keys and, where the stored form matters, also read or write the
// raw preferences under the literal name. That catches a key that agrees with itself but has
// changed its name or its limits.
class SavedKeysTest : public EngineTest {};

TEST_F(SavedKeysTest, FreshInstallReadsTheDefaults) {
    EXPECT_EQ(keys::Level.get(), 0);
    EXPECT_EQ(keys::Stage.get(), 0);
    EXPECT_EQ(keys::Cash.get(), 0);
    EXPECT_EQ(keys::Sound.get(), 0);
    EXPECT_EQ(keys::Vibrate.get(), 0);
    EXPECT_EQ(keys::CurrentBoard.get(), 0);
    EXPECT_FLOAT_EQ(keys::FatValue.get(), 1.0f);
    EXPECT_EQ(keys::ArmyCell(2, 3).get(), 100);
    EXPECT_EQ(keys::ArmyCell2(0, 0).get(), 100);
    EXPECT_EQ(keys::AdsSettings_Key.get(), "");
    // has() tells a key that was never written from one that holds its default, which get() can't
    // do.
    EXPECT_FALSE(keys::FirstTimeHack.has());
    EXPECT_FALSE(keys::ShowAppOpen.has());
    EXPECT_TRUE(eng().prefs().snapshot().empty()) << "reading must not write";
}

TEST_F(SavedKeysTest, BuiltKeysUseTheStoredNames) {
    EXPECT_EQ(keys::Board(0).name, "Board_0");
    EXPECT_EQ(keys::Board(12).name, "Board_12");
    EXPECT_EQ(keys::Tumbo(64, 1).name, "tumbo_64_1");
    EXPECT_EQ(keys::Tumbo(8, 2).name, "tumbo_8_2");
    // The two army tables differ only by one trailing underscore. Dropping it would make both
    // write to the same entries, and changing any of these names would leave existing saves
    // unread.
    EXPECT_EQ(keys::ArmyCell(1, 4).name, "1_4_");
    EXPECT_EQ(keys::ArmyCell2(1, 4).name, "1_4__");
}

TEST_F(SavedKeysTest, ValuesSurviveARestartUnderTheirNames) {
    keys::Cash.add(500);
    keys::Cash.add(250);
    keys::FatValue.set(0.25f);
    keys::Board(3).set(1);
    keys::AdsSettings_Key.set(R"({"NextInterstitialDelay":20})");
    // Comes before the restart so that the new engine finds the values in storage.
    keys::flush();
    start_engine();
    EXPECT_EQ(eng().prefs().get_int("Cash"), 750);
    EXPECT_FLOAT_EQ(eng().prefs().get_float("FatValue"), 0.25f);
    EXPECT_EQ(eng().prefs().get_int("Board_3"), 1);
    EXPECT_EQ(keys::AdsSettings_Key.get(), R"({"NextInterstitialDelay":20})");
}

TEST_F(SavedKeysTest, CountsStopAtTheLimitAndCashNeverReadsNegative) {
    keys::Cash.set(INT32_MAX - 100);
    // The plain sum would pass the 32-bit limit by 400, and signed overflow is undefined in C++,
    // so the count stops at the limit.
    EXPECT_EQ(keys::Cash.add(500), INT32_MAX);
    EXPECT_EQ(keys::Cash.get(), INT32_MAX);
    keys::Stage.set(INT32_MIN + 1);
    // Stage has no floor at zero, unlike Cash, and stops only at the lowest 32-bit value.
    EXPECT_EQ(keys::Stage.add(-5), INT32_MIN);

    eng().prefs().set_int("Cash", -6000);  // a damaged or old save
    EXPECT_EQ(keys::Cash.get(), 0);
    // The add starts from the 0 that get() reports, not from the stored -6000, which would give
    // -5500. The charge then takes 500 - 900 = -400 up to 0, and that 0 is what gets stored.
    EXPECT_EQ(keys::Cash.add(500), 500);
    EXPECT_EQ(keys::Cash.add(-900), 0) << "a charge beyond the cash leaves 0";
    EXPECT_EQ(eng().prefs().get_int("Cash"), 0);
}

}  // namespace
