// saved_keys.h - every key the game and the kit keep in the preferences store, defined once.
//
// Each key carries its name, its type and the value a read returns while it is absent.
// Every reader and writer goes through these definitions; nobody spells a key name twice:
//     keys::Cash.add(500);
//     int level = keys::Level.get();
//     keys::Board(n).set(1);
// Keys built from numbers ("Board_" + n, "tumbo_" + power + "_1", row + "_" + cell + "_")
// come from the builder functions at the bottom; numbers are written in decimal.
// No key is ever deleted. Only the kit's writes flush the store explicitly (keys::flush()).
#pragma once

#include <climits>
#include <cstdint>
#include <string>
#include <string_view>

namespace keys {

//------------------------------------------------------------------------------------------
// Key types (Name is std::string_view for fixed keys, std::string for built ones)
//------------------------------------------------------------------------------------------
template <class Name>
struct BasicIntKey {
    Name name;
    std::int32_t fallback = 0;
    std::int32_t least = INT32_MIN;  // a stored value below it reads as `least` (cash: 0)

    std::int32_t get() const;            // the stored value, or fallback when absent
    void set(std::int32_t value) const;  // memory at once, disk soon after
    // get() + delta, stored and returned; it stops at the 32-bit limit (and at `least`)
    // instead of wrapping round.
    std::int32_t add(std::int32_t delta) const;
    bool has() const;  // stored at all ("presence only" keys)
};

template <class Name>
struct BasicFloatKey {
    Name name;
    float fallback = 0.0f;

    float get() const;
    void set(float value) const;
    bool has() const;
};

template <class Name>
struct BasicStringKey {
    Name name;
    std::string_view fallback = {};

    std::string get() const;
    void set(std::string_view value) const;
    bool has() const;
};

using IntKey = BasicIntKey<std::string_view>;
using FloatKey = BasicFloatKey<std::string_view>;
using StringKey = BasicStringKey<std::string_view>;
using BuiltIntKey = BasicIntKey<std::string>;

void flush();  // marks every earlier write for saving, without waiting (the kit's explicit saves)

//------------------------------------------------------------------------------------------
// Runner progress
//------------------------------------------------------------------------------------------
inline constexpr IntKey Level{"Level", 0};             // zero-based runner level to build next
inline constexpr IntKey Stage{"Stage", 0};             // levels completed; shown as Stage + 1
inline constexpr FloatKey FatValue{"FatValue", 1.0f};  // weight / 100 carried into the battle

// The level number every mode shows and reports: "Stage" + 1, counted wide enough that the
// largest saved "Stage" reads 2147483648 rather than a negative number.
std::int64_t ShownLevel();
// "FatValue" as a weight fraction: 0 … 1, its default 1 when the saved value is not a number.
float FatFraction();

//------------------------------------------------------------------------------------------
// Economy and skins
//------------------------------------------------------------------------------------------
inline constexpr IntKey Cash{"Cash", 0, 0};               // coins shared by every mode, never < 0
inline constexpr IntKey CurrentBoard{"CurrentBoard", 0};  // selected skin index
inline constexpr IntKey FirstShop{"FirstShop", 0};        // 1 = skin keys initialised

//------------------------------------------------------------------------------------------
// Settings switches (0 = on)
//------------------------------------------------------------------------------------------
inline constexpr IntKey Sound{"Sound", 0};      // 0 = sounds on, anything else = muted
inline constexpr IntKey Vibrate{"Vibrate", 0};  // 0 = vibration on, anything else = off

//------------------------------------------------------------------------------------------
// Twerk battle and merge fight
//------------------------------------------------------------------------------------------
inline constexpr IntKey TLevel{"TLevel", 0};          // twerk battle's enemy power index
inline constexpr IntKey LevelMerge{"LevelMerge", 0};  // merge-fight wave
inline constexpr IntKey StageMerge{"StageMerge", 0};  // merge boards set up
inline constexpr IntKey Inventory{"Inventory", 0};    // lab-1 first buy button's cash copy
inline constexpr IntKey Inventory2{"Inventory2", 0};  // lab-1 second buy button's cash copy
inline constexpr IntKey Inventory3{"Inventory3", 0};  // lab-2 first buy button's stock
inline constexpr IntKey Inventory4{"Inventory4", 0};  // lab-2 second buy button's stock
inline constexpr IntKey Tut1{"Tut1", 0};              // tutorial: first unit bought
inline constexpr IntKey Tut2{"Tut2", 0};              // tutorial: first merge
inline constexpr IntKey Tut3{"Tut3", 0};              // tutorial: first fight
inline constexpr IntKey FTBTLab{"FTBTLab", 0};        // first return to the lab happened
inline constexpr IntKey MergeWins{"MergeWins", 0};    // won merge fights: lab 2's supply
inline constexpr std::int32_t kEmptyArmyCell = 100;   // army cell value meaning "no unit"

//------------------------------------------------------------------------------------------
// Start-up and the monetization kit
//------------------------------------------------------------------------------------------
inline constexpr IntKey accept{"accept", 0};                // loader scene's notice accepted
inline constexpr IntKey PrivacyPolicy{"PrivacyPolicy", 0};  // kit splash's policy accepted
inline constexpr IntKey DevMode{"DevMode", 0};              // kit debug mode
inline constexpr IntKey RemoveAds{"RemoveAds", 0};          // 1 = every ad suppressed
inline constexpr IntKey ShowAppOpen{"ShowAppOpen", 0};      // presence only: not first launch
inline constexpr IntKey FirstTimeHack{"FirstTimeHack", 0};  // presence only: not first launch
inline constexpr IntKey Age{"Age", 0};                      // user age for ad content rating
inline constexpr StringKey AdsSettings_Key{"AdsSettings_Key", ""};  // remote ad settings JSON

//------------------------------------------------------------------------------------------
// Keys built from numbers
//------------------------------------------------------------------------------------------
BuiltIntKey Board(int n);                  // "Board_" + n: 1 = skin n owned
BuiltIntKey Tumbo(int power, int lab);     // "tumbo_" + power + "_" + lab (lab 1 or 2): unlocked
BuiltIntKey ArmyCell(int row, int cell);   // row + "_" + cell + "_": lab-1 army, default 100
BuiltIntKey ArmyCell2(int row, int cell);  // row + "_" + cell + "__": lab-2 army, default 100

}  // namespace keys
