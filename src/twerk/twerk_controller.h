// twerk_controller.h - the twerk battle: a turn-based duel of the player's fighter against an
// enemy, from the weight the runner brought in to a win or a loss and the reward screen.
//
// Powers: the enemy starts with E = Powers["TLevel"], the player with P = E × 0.8 ×
// "FatValue". On the player's turn the meter swings and a tap stops it; the blow lands
// 0.65 s later with trunc(E × 0.5 / 7) × the meter's multiplier (1 … 7). On the enemy's turn,
// after a random pause and a camera switch, the enemy hits with a random 0.41 … 0.99 of P / 3.
// A hit of at least the target's remaining power ends the battle: a win at once, a loss 1.5 s
// after the blow. 2 s later the reward screen opens (winCash for a win, loseCash for a loss:
// 500 and 300 in today's tuning).
// Battle turns:   player's turn (meter live) -> tap -> player's blow (0.65 s)
//                 -> enemy's turn (1.5 … 2.5 s wait, camera, blow, 1.5 s) -> player's turn …
// A win saves "TLevel", "Level" and "Stage" one higher; a loss changes no key.
#pragma once

#include <string>
#include <vector>

#include "engine/engine.h"

class TwerkCharacter;

class TwerkController : public engine::Component {
  public:
    //--------------------------------------------------------------------------------------
    // Fields, in declaration order (set by the scene unless a default is given)
    //--------------------------------------------------------------------------------------
    engine::Ref<engine::ParticleSystem> confeiti;  // played when the battle ends either way
    bool isWin = false;                            // the player's blow was lethal
    bool isDeath = false;                          // the enemy's blow was lethal
    engine::Ref<TwerkCharacter> player, enemy;
    engine::Ref<engine::ParticleSystem> hitAss;     // every blow that lands
    std::vector<std::string> allAvatars;            // avatar sprite per skin index
    std::vector<engine::MaterialPtr> allMats;       // body material per skin index
    std::vector<float> Powers;                      // enemy starting power per battle level
    bool isOurTurn = false;                         // the meter is live, a tap is awaited
    float checkValue = 0.0f;                        // player's hit budget: Powers["TLevel"] × 0.5
    float reducedPower = 0.0f;                      // the player's last hit
    float checkValue_E = 0.0f;                      // enemy's hit budget: player's power / 3
    float reducedPower_E = 0.0f;                    // the enemy's last hit
    engine::ObjectRef camPos_player, camPos_enemy;  // camera poses of the two turns
    engine::ObjectRef cam;
    engine::Ref<engine::Text> levelText;     // "LEVEL " + ("Stage" + 1)
    engine::Ref<engine::Text> mainCashText;  // "Cash", every frame
    engine::ObjectRef inGameScreen, winScreen, loseScreen;
    engine::Ref<engine::AudioSource> audioSource;
    engine::AudioClipPtr win, lose, confeitiClip, punch, camSwitch, meterClick;
    int winCash = 0, loseCash = 0;  // the reward screen's plain cash (from the tuning)

    static constexpr float kBlowDelay = 0.65f;      // from the punch to the hit landing
    static constexpr float kCameraTime = 0.5f;      // a camera switch
    static constexpr float kResultDelay = 2.0f;     // from the end to the result screen
    static constexpr float kAfterEnemyBlow = 1.5f;  // rest after the enemy's blow lands

    //--------------------------------------------------------------------------------------
    // Lifecycle
    //--------------------------------------------------------------------------------------
    void awake() override;   // set-up: powers, skins, both fighters
    void start() override;   // level label, screens, first turn, banner
    void update() override;  // cash label; a tap stops the meter on the player's turn

    //--------------------------------------------------------------------------------------
    // Operations (buttons and event listeners of the scene)
    //--------------------------------------------------------------------------------------
    void NextLevel();  // back to the runner
    void SkipLevel();  // "TLevel", "Level", "Stage" + 1, then back to the runner

    //--------------------------------------------------------------------------------------
    // Turns
    //--------------------------------------------------------------------------------------
    void StartMeter();  // the player's turn
    void StopMeter();   // the tap: the hit, then the blow
    engine::Routine TapToPunch();
    engine::Routine EnemyTurn();
    void onWin();
    void onDeath();
    engine::Routine ShowGameWinScreenPanel(float time);
    engine::Routine ShowGameOverScreenPanel(float time);

    //--------------------------------------------------------------------------------------
    // Sounds and vibration (each under its saved switch)
    //--------------------------------------------------------------------------------------
    void WInSound();
    void LoseSound();
    void PunchSound();
    void CamSwitchSound();
    void MeterCLickSound();
    void ConfeitiClipSound();
    void Vibrate();

  private:
    float TablePower() const;  // Powers["TLevel"], 0 for an empty table
    void PlayOneShot(const engine::AudioClipPtr& clip);
    void MoveCamera(const engine::ObjectRef& pose);
    void Land(TwerkCharacter* target, float hit, float budget, bool& lethal);
};
