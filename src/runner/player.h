// player.h - the runner character: running, steering, weight, pipe modes, trigger dispatch and
// the ways a level ends (rocket ride, battle and merger hand-overs, jumps, death).
//
// The component sits on the character's root, which moves forward along world z; its child
// `child` is the visible body, moved sideways along its local x. The character runs only while
// the finger is held and the level director has let play start (GameManager::isTap).
// Trigger volumes touched by the character act by their tag, in the order of OnTrigger below.
// The endings live in player_endings.cpp.
// A scene singleton with its own (empty) creation step: found by the lookup only.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "foundation/abstract_singleton.h"
#include "foundation/game_event.h"
#include "runner/runner_mode.h"

class GameManager;
class UIManager;
class Obstacle;

// The character's trigger volume. It lives on the root (so the root's components hear its
// contacts) but follows the body: steering, the pipe-2 lift and the pipe-1 fall move it.
class BodyVolume : public engine::BoxCollider {
  public:
    engine::ObjectRef body;  // the object it follows; the root itself when empty
    Bounds world_bounds() const override;
};

class Player : public AbstractSingleton<Player> {
  public:
    //--------------------------------------------------------------------------------------
    // Fields (set by the level unless a default is given)
    //--------------------------------------------------------------------------------------
    std::shared_ptr<GameEvent> FinishLineEvent;  // raised at each finish
    bool isWin = false;       // the rocket ending is over: no more per-frame work
    bool isDeath = false;     // fell into empty space: no more per-frame work
    bool isDrag = false;      // the finger is held
    bool isCollided = false;  // an obstacle was hit: no running, no steering
    bool isJump = false;      // a jump is under way: no running, steering goes on
    bool isFly = false;       // the rocket ending started: no running, no steering
    bool isLeftSide = false, isRightSide = false;             // steering confined to one half
    bool isPipe_1 = false, isPipe_2 = false;                  // balance beam, three lanes
    engine::Ref<engine::ParticleSystem> hitObstaclePartcles;  // played on a solid wall
    float leftRightMax = 3.0f;  // right steering bound (body's local x)
    float leftRightMin = -3.0f;
    float movingSpeed = 3.0f;   // current forward speed, units per second
    float _movingSpeed = 3.0f;  // base speed: movingSpeed at start
    engine::ObjectRef child;    // the body
    engine::Ref<engine::Animator> animator;
    engine::Ref<engine::SkinnedMeshRenderer> bodySkin;  // material = skin, blend shape 1 = fat
    std::vector<engine::MaterialPtr> PlatesMeshes;      // skin materials by skin index
    float fatValue = 0.0f;                              // the weight, 0 … 100
    std::string full_Image_0, full_Image_1;             // fat-bar end icon: normal, full
    engine::ObjectRef myRocket, endingRocket, gasParticles, targetPoint;  // rocket ending
    engine::Ref<GameManager> gameManager;                                 // taken at start
    engine::Ref<UIManager> uIManager;                                     // taken at start
    engine::ObjectRef pipe1Position;  // the "Pipe_1" volume passed last
    float pipeRotationValue = 0.0f;   // balance angle of pipe mode 1, degrees
    float pipe2XVal = 0.0f;           // steering position of pipe mode 2

    //--------------------------------------------------------------------------------------
    // Game numbers
    //--------------------------------------------------------------------------------------
    static constexpr float kSteerPerPixel = 0.02f;    // body units per pixel of drag
    static constexpr float kBalancePerPixel = -0.1f;  // degrees per pixel in pipe mode 1
    static constexpr float kBalanceDrift = 15.0f;     // degrees per second away from 0
    static constexpr float kBalanceLimit = 35.0f;     // beyond it the body falls
    static constexpr float kPipe1Speed = 3.0f;        // forward speed on the beam
    static constexpr float kPipe1SideSpeed = 2.0f;    // body to the beam, units per second
    static constexpr float kPipe2Speed = 6.0f;        // forward speed in the tube
    static constexpr float kKnockBack = 5.0f;         // units thrown back by a solid wall
    static constexpr float kKnockBackTime = 0.4f;
    static constexpr float kStandAfterHit = 3.65f;  // seconds standing after a solid wall
    static constexpr float kJumpLength = 10.0f;     // forward length of every jump
    static constexpr float kJumpHeight = 5.0f;
    static constexpr int kBattleScene = 3;         // build index of the twerk battle
    static constexpr int kMergerScene = 5;         // build index of the merge fight
    static constexpr float kHandOverTime = 1.25f;  // camera flight before a scene change

    //--------------------------------------------------------------------------------------
    // Lifecycle
    //--------------------------------------------------------------------------------------
    void awake() override {}     // own creation step: nothing, no registration
    void on_enable() override;   // subscribe to the drag reports
    void on_disable() override;  // unsubscribe
    void on_destroy() override;  // unsubscribe
    void start() override;       // managers, camera on the body, rockets, skin
    void update() override;      // running and animation
    void on_trigger_enter(engine::Collider& other) override;  // dispatch by tag

    //--------------------------------------------------------------------------------------
    // Steering and weight
    //--------------------------------------------------------------------------------------
    void On_Drag(const engine::Gesture& gesture);     // every frame while a finger is down
    void On_DragEnd(const engine::Gesture& gesture);  // nothing
    void ChangePlates(int index);                     // skin material by index
    void ChangeFatValue(float change);                // weight, speed and fat bar
    RunnerMode Mode() const;                          // the mode the ten flags above make
    static float GetNearestPipeLocation(float x);     // lane (-2, 0, 2) of pipe mode 2

    //--------------------------------------------------------------------------------------
    // Obstacles
    //--------------------------------------------------------------------------------------
    void SolidObstacleCollision(Obstacle& obstacle);      // "HitFall", knock-back, particles
    void FracturedObstacleCollision(Obstacle& obstacle);  // "InWall", runs on at once

    //--------------------------------------------------------------------------------------
    // Endings and jumps (player_endings.cpp)
    //--------------------------------------------------------------------------------------
    engine::Routine StartRocketFly();   // walk to the take-off point
    engine::Routine UpwardRocketFly();  // climb, burn, land, dance, win panel
    void OnRocket();                    // starts StartRocketFly()
    void OnBattle();                    // camera flight, then the battle scene
    void OnMerger();                    // camera flight, then the merge scene
    void Jump();                        // first jump
    engine::Routine SecondJump();       // 0.25 s, then Jump2()
    void Jump2();                       // second jump; clears isJump on landing
    void OnDeath();                     // fall and lose panel

    // Rocket ride numbers for a fat-bar fill (0 … 1): climb height, climb time, landing height.
    static float RocketHeight(float fill);
    static float RocketClimbTime(float height) { return height / 400.0f * 10.0f; }
    static float LandingHeight(float height);

  private:
    engine::Routine KnockBack();
    void Move(const RunnerMode& mode, float t);
    void PipeOneToggle(engine::GameObject& volume);
    void PipeTwoToggle();
    void MoveCameraLocalX(float x);  // speed-based move at movingSpeed × 0.5
    engine::GameObject* MainCameraObject() const;
    void OnFinish(engine::Collider& volume);
    void OnFinishBattle(engine::Collider& volume);
    void OnFinishMerger(engine::Collider& volume);
    void OnJumpVolume(engine::Collider& volume);
    void OnEmptySpace(engine::Collider& volume);
    void ReportResult(const char* result) const;  // "LVL_" + ("Stage" + 1) and the result

    std::uint64_t dragToken_ = 0, dragEndToken_ = 0;
    engine::TweenHandle cameraMove_;  // the latest camera slide, replaced by the next one
};
