// Saved values: any of the game's keys holding an extreme value or a value of another type,
// in any scene, with the bot playing a few seconds through the real driver. Nothing may crash,
// overflow or misuse the engine, whatever the store holds.
//   byte 0: the scene; then per saved value 6 bytes: key, kind, and 4 bytes of value
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "app/driver.h"
#include "fuzz_support.h"

namespace {

namespace fs = std::filesystem;

// Every key the game reads, and a few of those built from numbers.
const std::vector<std::string> kKeys = {
    "Level",        "Stage",         "FatValue",   "Cash",
    "CurrentBoard", "FirstShop",     "Sound",      "Vibrate",
    "TLevel",       "LevelMerge",    "StageMerge", "Inventory",
    "Inventory2",   "Inventory3",    "Inventory4", "Tut1",
    "Tut2",         "Tut3",          "FTBTLab",    "MergeWins",
    "accept",       "PrivacyPolicy", "DevMode",    "RemoveAds",
    "ShowAppOpen",  "FirstTimeHack", "Age",        "AdsSettings_Key",
    "Board_0",      "Board_1",       "Board_3",    "tumbo_1_1",
    "tumbo_8_2",    "0_0_",          "1_2_",       "0_0__",
    "2_3__",
};
const char* const kScenes[] = {"0", "1", "2", "3", "5"};

engine::PrefValue value_of(std::uint8_t kind, std::uint32_t bits) {
    static const std::int32_t kInts[] = {
        std::numeric_limits<std::int32_t>::min(), -1, 0, 1, 99, 100, 101,
        std::numeric_limits<std::int32_t>::max()};
    static const float kFloats[] = {std::numeric_limits<float>::quiet_NaN(),
                                    std::numeric_limits<float>::infinity(),
                                    -std::numeric_limits<float>::infinity(),
                                    std::numeric_limits<float>::max(),
                                    -std::numeric_limits<float>::max(),
                                    std::numeric_limits<float>::denorm_min(),
                                    -0.0f,
                                    1e9f};
    switch (kind % 5) {
        case 0:
            return kInts[bits % 8];
        case 1:
            return std::int32_t(bits);
        case 2:
            return kFloats[bits % 8];
        case 3: {
            float f;
            std::memcpy(&f, &bits, sizeof f);
            return f;
        }
        default:
            return std::string(bits % 3 == 0 ? "" : bits % 3 == 1 ? "{" : "\xff\x80 text");
    }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzzing::quiet_and_strict();
    // The bot's lines and the driver's summary are not what is tested.
    if (!std::freopen("/dev/null", "w", stdout)) return 1;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    static const fs::path dir =
        fs::temp_directory_path() / ("tummytrek-fuzz-saved-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    app::Options o;
    o.headless = true;
    o.autoplay = true;
    o.seconds = 3.0;
    o.save_dir = dir;
    o.save_dir_given = true;
    o.scene = kScenes[data[0] % 5];
    for (std::size_t at = 1; at + 6 <= size && o.set_prefs.size() < 16; at += 6) {
        std::uint32_t bits;
        std::memcpy(&bits, data + at + 2, sizeof bits);
        o.set_prefs.push_back({kKeys[data[at] % kKeys.size()], value_of(data[at + 1], bits)});
    }
    const int code = app::run(o);
    if (code != app::kExitOk) __builtin_trap();
    return 0;
}
