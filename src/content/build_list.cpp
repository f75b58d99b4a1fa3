/*
 * Registers the build's scenes and its level loader with the engine, and reads the tuning and kit
 * settings from the data folder.
 */
#include "content/build_list.h"

#include "content/kit_config.h"
#include "content/level_loader.h"
#include "content/merge_scene.h"
#include "content/runner_scene.h"
#include "content/start_scenes.h"
#include "content/tuning.h"
#include "content/twerk_scene.h"
#include "engine/engine.h"

namespace content {

std::string RegisterBuildList(engine::Engine& eng, const std::filesystem::path& data_dir) {
    std::string error;
    // A refused tuning file does not stop the registration; its error is kept and returned at the
    // end.
    UseTuningFile(data_dir / "tuning.json", error);
    eng.scenes.add(kBootScene, "Boot", BuildBootScene);
    eng.scenes.add(kRunnerScene, "GamePlay", BuildRunnerScene);
    eng.scenes.add(kLoadingScene, "Loading", BuildLoadingScene);
    eng.scenes.add(kTwerkScene, "Twerk", BuildTwerkScene);
    eng.scenes.add(kMergeScene, "Merge", BuildMergeScene);
    eng.scenes.add(kKitSplashScene, "KitSplash", BuildKitSplashScene);
    eng.scenes.add(kAdsTestScene, "AdsTest", BuildAdsTestScene);
    RegisterLevelLoader(eng.resources, data_dir);
    KitConfig kit;
    // kit_error stays in scope in the else branch. A refused kit file is reported there and does
    // not reach the caller's error.
    if (std::string kit_error; LoadKitConfig(data_dir / "kit.json", kit, kit_error))
        SetKitConfig(std::move(kit));
    else
        engine::report(kit_error + "; the ad networks get no ad unit ids");
    return error;
}

}  // namespace content
