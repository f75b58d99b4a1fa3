// autoplay_merge.h - the bot's hands on the merge board.
//
// Like a careful player it waits for the enemy army to stand, follows the tutorial (buy, merge
// the starter onto the bought unit, fight; the Fight button when the tutorial offers it as the
// way on), closes unlock pop-ups, merges equal units (the smallest first), buys while it can
// pay and the board has room (the power-4 unit when it can pay for it), and fights once its
// army's hit points are at least eight times the enemy's (a blow on a hero hurts more than one
// on an enemy, and more so the longer it stands), or when it can do nothing more. It
// declines the result screen's reward as soon as the decline button shows. A PlayerModel
// can keep it from buying or merging, have it merge with AUTO, and fight at another ratio.
#pragma once

#include <optional>
#include <string>

#include "app/player_model.h"
#include "engine/engine.h"

class LevelControl;

namespace app {

class MergeBot {
  public:
    MergeBot(engine::Engine& engine, const PlayerModel& model) : engine_(engine), model_(model) {}

    void reset();  // a new visit of the scene
    // Plays one frame; returns "merge won" or "merge lost" once, in the frame the fight ends.
    std::optional<std::string> before_frame();
    // The result screen's multiplier when the bot declined its reward, once.
    std::optional<int> take_decline();

  private:
    engine::Ref<LevelControl> levelControl_;  // the scene's, kept between frames
    bool Gesture();  // feeds the next step of a running tap or drag; true while one runs
    void Think(LevelControl& lc);
    bool MergeSomething(LevelControl& lc, bool tutorial);
    bool Buy(LevelControl& lc);
    bool TapShown(const char* name);
    void Drag(engine::Vec2 from, engine::Vec2 to);
    engine::GameObject* Shown(const char* name) const;

    engine::Engine& engine_;
    const PlayerModel& model_;
    int step_ = 0;  // 0 = idle; a tap or drag in progress otherwise
    bool dragging_ = false;
    engine::Vec2 from_{0.0f}, to_{0.0f};
    int rest_ = 0;  // frames to let the board settle after a gesture
    bool reported_ = false;
    std::optional<int> declined_;
};

}  // namespace app
