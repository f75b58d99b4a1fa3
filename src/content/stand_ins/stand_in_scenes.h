// stand_in_scenes.h - small scenes that stand in for parts of the game still to come.
//
// BuildBootScene: the first scene; shows the title and a loading bar while the runner
//   loads in the background, then lets it in (the full start screen comes later).
// BuildDemoScene: a small showcase of the engine, for trying the front end.
#pragma once

namespace engine {
class World;
}

namespace content {

void BuildBootScene(engine::World& world);
void BuildDemoScene(engine::World& world);

}  // namespace content
