#include "content/build_list.h"

#include "content/stand_ins/stand_in_scenes.h"
#include "engine/engine.h"

#if __has_include("content/runner_scene.h")
#include "content/runner_scene.h"
#define TT_HAVE_RUNNER 1
#endif
#if __has_include("content/level_loader.h")
#include "content/level_loader.h"
#define TT_HAVE_LEVELS 1
#endif

namespace content {

void RegisterBuildList(engine::Engine& eng, const std::filesystem::path& data_dir,
                       const std::filesystem::path& save_dir) {
    (void)save_dir;
    eng.scenes.add(kBootScene, "Boot", BuildBootScene);
#ifdef TT_HAVE_RUNNER
    eng.scenes.add(kRunnerScene, "GamePlay", BuildRunnerScene);
#else
    eng.scenes.add(kRunnerScene, "GamePlay", BuildDemoScene);
#endif
    eng.scenes.add(kDemoScene, "Demo", BuildDemoScene);
    eng.scenes.add(kTwerkScene, "Twerk", BuildTwerkStandIn);
#ifdef TT_HAVE_LEVELS
    RegisterLevelLoader(eng.resources, data_dir);
#else
    (void)data_dir;
#endif
}

}  // namespace content
