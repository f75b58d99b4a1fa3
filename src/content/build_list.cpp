#include "content/build_list.h"

#include "content/kit_config.h"
#include "content/level_loader.h"
#include "content/runner_scene.h"
#include "content/stand_ins/stand_in_scenes.h"
#include "content/twerk_scene.h"
#include "engine/engine.h"

namespace content {

void RegisterBuildList(engine::Engine& eng, const std::filesystem::path& data_dir) {
    eng.scenes.add(kBootScene, "Boot", BuildBootScene);
    eng.scenes.add(kRunnerScene, "GamePlay", BuildRunnerScene);
    eng.scenes.add(kDemoScene, "Demo", BuildDemoScene);
    eng.scenes.add(kTwerkScene, "Twerk", BuildTwerkScene);
    RegisterLevelLoader(eng.resources, data_dir);
    KitConfig kit;
    if (std::string error; LoadKitConfig(data_dir / "kit.json", kit, error))
        SetKitConfig(std::move(kit));
    else
        engine::report(error + "; the ad networks get no ad unit ids");
}

}  // namespace content
