/*
 * Ties each scene id to its name and the function that builds it, then registers the loader for
 * the level files, so one call prepares the engine's scenes and resources.
 */
#include "content/build_list.h"

#include "content/level_loader.h"
#include "content/merge_scene.h"
#include "content/runner_scene.h"
#include "content/start_scenes.h"
#include "content/twerk_scene.h"
#include "engine/engine.h"

namespace content {

void RegisterBuildList(engine::Engine& eng, const std::filesystem::path& data_dir) {
    eng.scenes.add(kBootScene, "Boot", BuildBootScene);
    eng.scenes.add(kRunnerScene, "GamePlay", BuildRunnerScene);
    eng.scenes.add(kLoadingScene, "Loading", BuildLoadingScene);
    eng.scenes.add(kTwerkScene, "Twerk", BuildTwerkScene);
    // The ids skip 4, so they cannot be walked as a gapless range.
    eng.scenes.add(kMergeScene, "Merge", BuildMergeScene);
    eng.scenes.add(kKitSplashScene, "KitSplash", BuildKitSplashScene);
    eng.scenes.add(kAdsTestScene, "AdsTest", BuildAdsTestScene);
    RegisterLevelLoader(eng.resources, data_dir);
}

}  // namespace content
