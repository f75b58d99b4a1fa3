// game_manager.h - the runner scene's level director.
//
// Builds the current level from the level resource "Levels/Level " + ("Level" + 1) under a
// holder object, resets the camera, shows the start screen, turns the first tap into the
// start of play, and rebuilds the level when the player goes on, retries or skips.
// Levels 1 … 30 are played once, then the game cycles through levels 13 … 30.
// A scene singleton with its own creation step (it picks the sky texture).
#pragma once

#include <string>
#include <vector>

#include "engine/engine.h"
#include "foundation/abstract_singleton.h"
#include "foundation/game_event.h"

class UIManager;

class GameManager : public AbstractSingleton<GameManager> {
  public:
    //--------------------------------------------------------------------------------------
    // Fields (set by the scene unless noted)
    //--------------------------------------------------------------------------------------
    engine::ObjectRef StageHolder;  // holder of the current level (made here)
    bool isTest = false;            // build levelDummy instead of the saved level
    engine::PrefabPtr levelDummy;   // the level of test mode
    std::string HolderName = "GenerateLevels";
    engine::ObjectRef level;           // root of the level built last
    engine::Ref<UIManager> uIManager;  // UIManager::Instance(), taken at start
    bool isTap = false;                // the player tapped to play in this level
    engine::Vec3 camPos{0.0f};         // main camera pose recorded at start
    engine::Quat camRot{1, 0, 0, 0};
    float camFOV = 60.0f;
    engine::MaterialPtr skybox;         // the sky material
    std::vector<std::string> textures;  // sky textures to choose from

    // Level numbers: "Level" wraps from kWrapFrom back to kWrapTo (zero-based).
    static constexpr int kWrapFrom = 30;
    static constexpr int kWrapTo = 12;

    //--------------------------------------------------------------------------------------
    // Lifecycle
    //--------------------------------------------------------------------------------------
    void awake() override;  // own creation step: a random sky texture, no registration
    void start() override;  // camera recorded, StartGame(), banner requested

    //--------------------------------------------------------------------------------------
    // Level flow (buttons and event listeners of the scene call these)
    //--------------------------------------------------------------------------------------
    void StartGame();              // start screen, then GenerateLevel()
    void GenerateLevel();          // rebuilds the level from "Level"
    void NextLevel();              // after a win: build the level "Level" points at
    void RestartGameAfterWin();    // step back one level and play the one just won again
    void RestartGameAfterLose();   // the same level again
    void SkipLevel();              // on by one level
    void TapToPlay();              // first tap of a level: in-game screen, play starts
    void AddProgressValue();       // "Level" + 1, then "Stage" + 1
    void SubtractProgressValue();  // "Level" - 1, then "Stage" - 1

    //--------------------------------------------------------------------------------------
    // Queries and responses
    //--------------------------------------------------------------------------------------
    bool IsPointerOverUIObject() const;  // a screen widget lies under the pointer
    void ResponseOnEvent(engine::Component* sender, const EventData& data);  // log line

    // "Level" as GenerateLevel uses it: 30 becomes 12, a damaged value outside 0 … 30 is
    // wrapped into the cycle 12 … 29.
    static int WrapLevel(int level);

  private:
    engine::GameObject& BuildLevelObject();  // the copy of this level's resource
    void ResetCamera();
    UIManager& ui();  // uIManager, looked up if it is not set yet
};
