// build_list.h - the scenes of the build and the resources they load.
//
//   0 "Boot"      the start screen: the privacy policy once, then the splash and its bar
//   1 "GamePlay"  the runner
//   2 "Loading"   a loading screen with its loading ads (MREC, collapsible); loads the runner
//   3 "Twerk"     the twerk battle
//   5 "Merge"     the merge fight
//   6 "KitSplash" the kit's own splash (policy, timed bar), leading to 7
//   7 "AdsTest"   the kit's ad test panel
#pragma once

#include <filesystem>
#include <string>

namespace engine {
class Engine;
}

namespace content {

inline constexpr int kBootScene = 0;
inline constexpr int kRunnerScene = 1;
inline constexpr int kLoadingScene = 2;
inline constexpr int kTwerkScene = 3;
inline constexpr int kMergeScene = 5;
inline constexpr int kKitSplashScene = 6;
inline constexpr int kAdsTestScene = 7;

// Registers the scenes and the loader of the level files in data_dir, and reads its tuning
// (tuning.h). Returns "" or the one line saying why the tuning file was refused; the scenes
// then keep the tuning read before, if any.
std::string RegisterBuildList(engine::Engine& engine, const std::filesystem::path& data_dir);

}  // namespace content
