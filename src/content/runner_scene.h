// runner_scene.h - lays out the runner scene (build index 1, "GamePlay").
//
// Camera, sky, the level director, the screens with their panels, buttons and HUD (the skin
// shop in shop_screen.h), the sound manager with its settings panel, the reward meter, the ad
// facade and the game-event listeners that lead from the reward meter to the next level or a
// retry. Objects are named after the fields that refer to them, buttons after the operations
// they call.
#pragma once

namespace engine {
class World;
}

namespace content {

void BuildRunnerScene(engine::World& world);

}  // namespace content
