// autoplay.h - a bot that plays the runner the way a careful player would.
//
// Between frames it reads the scene (the level director, the character and the track pieces
// ahead) and feeds the engine's pointer like a finger: it taps TapToPlay, holds the finger
// down to run, drags sideways towards food that adds weight and away from food that takes
// it, from solid walls and from breakable walls it can get round; it balances on the beam
// (pipe mode 1), keeps a free lane in the tube (pipe mode 2), and on the result panel
// declines the reward ("MoThanks", shown after 3 s) or, when asked to, claims it first
// ("Claim2X") and declines if no ad pays within two seconds; then it goes on with NEXT after
// a win and RETRY after a loss.
// On the merge board it plays as MergeBot (autoplay_merge.h) says.
// In the twerk battle it taps when the swinging pointer will stand within 3.5° of upright
// on the frame the tap is read (the best zone), and takes the reward screen the same way.
// On the way in it accepts the privacy policy and answers the consent form with consent
// (autoplay_startup.cpp).
// Each finished level gives one line: number, ending, weight at the finish, cash.
//     level 1 (stage 1): rocket, weight 37.5, cash 500
// Endings: "rocket" (win panel), "battle won" / "battle lost" (the twerk battle), "merge won"
// / "merge lost" (the merge fight), both counted when the runner is back, "death".
// How well it plays is its PlayerModel (player_model.h): the expert is all of the above; a
// weaker model sees late, aims off, overlooks food and so on, each draw from the model's own
// random stream.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/autoplay_merge.h"
#include "app/player_model.h"
#include "engine/engine.h"

class Player;
class Edible;
class Obstacle;
class TwerkController;

namespace app {

class Autoplay {
  public:
    struct Options {
        bool claim = false;      // claim even when no ad is known to be ready
        PlayerModel player;      // how well it plays (the expert by default)
        std::uint64_t seed = 1;  // of the model's own random stream
    };
    struct Finished {
        int level = 0;           // resource number, "Level" + 1 when it was built
        std::int64_t stage = 0;  // "Stage" + 1 when it was built
        std::string ending;
        float weight = 0.0f;    // at the finish line (or the fall)
        int cash = 0;           // after the result was taken
        double seconds = 0;     // game time from the level's start to the result taken
        float enemyPower = 0;   // battle: the enemy's starting power; merge fight: the enemy
                                // army's hit points at its start (0 elsewhere)
        float playerPower = 0;  // battle: the player's starting power; merge fight: the heroes'
        int multiplier = 0;     // the reward meter's zone when the choice was taken (0: none)
        std::string choice;     // "claim" or "decline" on the reward meter, "" without one
        int knockBacks = 0;     // times a wall stopped the character
        int earned = 0;         // cash gained since the last result, and spent (fighters,
        int spent = 0;          // skins)
        std::string player;     // the player model's name
        std::string line() const;
    };

    explicit Autoplay(engine::Engine& engine);
    Autoplay(engine::Engine& engine, Options options);

    //--------------------------------------------------------------------------------------
    // Driving
    //--------------------------------------------------------------------------------------
    void before_frame();  // reads the last frame's scene, feeds this frame's input

    //--------------------------------------------------------------------------------------
    // Results
    //--------------------------------------------------------------------------------------
    std::vector<std::string> take_finished_lines();  // lines since the last call
    const std::vector<Finished>& finished() const { return finished_; }
    void on_finished(std::function<void(const Finished&)> callback) {
        callback_ = std::move(callback);
    }

  private:
    engine::Ref<TwerkController> battle_;  // the battle scene's, kept between frames
    struct Thing {                         // a track item the steering looks at
        enum class Kind { Food, Solid, Breakable, Finish } kind;
        engine::Ref<engine::Collider> volume;
        float x0, x1, z0, z1;  // world extent
        float value;           // food: weight change; walls: weight lost
        std::string line;      // finish: its tag
    };

    struct Near {  // a thing ahead, as the steering weighs it
        Thing::Kind kind;
        float x0, x1, dz, value;
    };

    bool PlayStartup();  // a tap on the policy or the consent form; true when it tapped
    void ScanLevel(Player& player);
    void PlayBattle();
    void PlayMerge();
    void PlayLevel(Player& player);
    void HandleResult();
    bool PlayRewardScreen();  // the reward meter: true while claiming or watching
    void Steer(Player& player);
    void LookAhead(float body_z);
    float NormalTarget(Player& player, float body_x) const;
    float LaneTarget(Player& player) const;
    float BalanceDrag(Player& player);
    float Aim(float target);  // the model's late and inexact finger on a wanted place
    void CountCash();
    void Hold(engine::Vec2 at);
    void Drag(float dx);
    void Release();
    void Tap(engine::GameObject& button);
    void TapAt(engine::Vec2 at);
    engine::GameObject* FindUi(engine::ObjectRef& cache, const char* name);
    void Finish(const std::string& ending, float weight);
    void Emit(int cash);
    void NoteChoice(const char* choice);

    engine::Engine& engine_;
    Options options_;
    PlayerDice dice_{options_.seed};
    MergeBot merge_{engine_, options_.player};
    int reactionFrames_ = 0;

    // The finger
    bool held_ = false;
    engine::Vec2 finger_{270.0f, 820.0f};
    bool releaseTap_ = false;  // a tap's release is due this frame
    int wait_ = 0;             // frames to leave the scene alone after a tap

    // The level being played
    engine::Ref<Player> player_;
    std::vector<Thing> things_;  // sorted by z0
    std::vector<Near> near_;
    int level_ = 0;
    std::int64_t stage_ = 0;
    bool ended_ = false;    // its ending has been seen
    bool pending_ = false;  // an ending waits for its result to be taken
    Finished current_;
    int balanceMode_ = 0;    // beam: +1 pushing the angle up, -1 down, 0 letting it drift
    int claimFrames_ = 0;    // frames since the claim, while waiting for the ad
    double levelStart_ = 0;  // game time when the level was built
    bool wasCollided_ = false;
    int knockBacks_ = 0;

    // What the model's hands do: the places wanted over the last reaction time, oldest
    // first; the aim's error and how many frames it still holds; where the beam is let go to,
    // and the frames until the push; the battle tap's aim; the reward screen's decision.
    std::deque<float> aims_;
    float aimError_ = 0.0f;
    int aimHold_ = 0;
    float beamLetGo_ = 10.0f;
    int beamWait_ = -1;
    std::optional<float> battleAim_;
    bool rewardDecided_ = false, wantsAd_ = true;
    float meterAim_ = 0.0f;
    int cashSeen_ = -1, earned_ = 0, spent_ = 0;

    // Screen elements of the current scene, found once per scene
    engine::ObjectRef tapToPlay_, moThanks_, claim2X_, mainScreen_, fullScreenAd_, closeAd_;
    engine::ObjectRef nextLevel_, retryAfterLose_;  // the runner's result panels' way on
    int scene_ = -1;

    std::vector<Finished> finished_;
    std::vector<std::string> lines_;
    std::function<void(const Finished&)> callback_;
};

}  // namespace app
