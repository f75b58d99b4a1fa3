// build_list.h - the scenes of the build and the resources they load.
//
//   0 "Boot"      the first scene: title and loading bar, then the runner in the background
//   1 "GamePlay"  the runner
//   2 "Demo"      a small showcase of the engine (shapes, a label, a button)
//   3 "Twerk"     the twerk battle
//   5 "Merge"     the merge fight
#pragma once

#include <filesystem>

namespace engine {
class Engine;
}

namespace content {

inline constexpr int kBootScene = 0;
inline constexpr int kRunnerScene = 1;
inline constexpr int kDemoScene = 2;
inline constexpr int kTwerkScene = 3;
inline constexpr int kMergeScene = 5;

// Registers the scenes and the loader of the level files in data_dir.
void RegisterBuildList(engine::Engine& engine, const std::filesystem::path& data_dir);

}  // namespace content
