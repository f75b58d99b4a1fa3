// level_control.h - the merge fight's board controller: the board, the fight, the results.
//
// Board phase (StartMergerGame): the saved army of the lab is put back cell by cell (or a
// starter unit in cell (2, 2)), the enemy army of "LevelMerge" is placed one unit every
// 0.05 … 0.1 s, and the player buys units (100 or 190 cash in lab 1, from two stocks in lab 2)
// and drags equal units onto each other to merge them into the next power. A first visit runs
// the tutorial: buy, merge, fight. Fight (StartFighting): every unit gets an opponent and
// walks to it; checkWin ends the fight when a side has no hit points left (both sides down
// is a win). Result: 1 s later the result screen with the sliding multiplier (300 cash for a
// win, 100 for a loss, ×5 / ×3 / ×1), 3 s later the decline button; taking the reward
// advances the levels and goes back to the runner. Restart leaves for the lab, whose pads
// build the board again.
// Phases:  board -> fight (isFight) -> result (isWin / isDeath) -> runner, or -> lab -> board
// The army is saved after every change of the board; a loss clears it.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "foundation/saved_keys.h"
#include "merge/levels.h"
#include "merge/merge_rules.h"

class MutantUnlockedPopUpUI;
class Power;

class LevelControl : public engine::Component {
  public:
    //--------------------------------------------------------------------------------------
    // Fields, in declaration order (set by the scene unless a default is given)
    //--------------------------------------------------------------------------------------
    engine::Ref<MutantUnlockedPopUpUI> newMutantUnlockedPOPUP;
    engine::Ref<engine::ParticleSystem> _comicBubbles;  // plays while the fight runs
    engine::ObjectRef AutoMergeBtn;                     // hidden at board and fight start
    engine::ObjectRef AutoMergingShow;                  // shown while auto-merge runs
    engine::ObjectRef Pointer;                          // result pointer, with a PendulumMerge
    engine::Ref<engine::Image> logo, BG;                // result screen's logo and background
    std::string winLogo, loseLogo, winBG, loseBG;
    engine::Ref<engine::Image> level1Btn, level2Btn, level12Btn, level13Btn;  // buy buttons 1-4
    std::string level1, level1Ad, level2, level2Ad, level12, level12Ad, level13, level13Ad;
    engine::ObjectRef levelCompleteScreen;
    engine::ObjectRef NothanksBtn;
    engine::Ref<engine::Text> cashText;        // "+N" on the result screen
    engine::Ref<engine::Text> mainCashText;    // "Cash"
    engine::Ref<engine::Text> multiplierText;  // "xN" on the result screen
    engine::Ref<engine::Image> currentEnemyImg, nextEnemyImg;
    engine::Ref<engine::Image> curNextEnemyBar;  // boss progress
    std::vector<std::string> enemyImgs;          // boss pictures by boss step
    engine::ObjectRef tutObject1, tutObject2, tutObject3;
    engine::ObjectRef backToLabBtn;
    engine::Ref<engine::Image> playerBar, enemyBar;  // side health
    int playerXPTotal = 0, playerXP = 0, enemyXPTotal = 0, enemyXP = 0;
    bool isAutoMerge = false;
    std::vector<Levels> levels;  // enemy army per merge level
    engine::ObjectRef canvas;    // the board's screen layer
    bool isDeath = false, isWin = false;
    engine::ObjectRef gridParent, enemyGridParent;  // board roots: rows, then cells
    engine::Ref<engine::Camera> camera;
    engine::ObjectRef objectHit;   // the hero cell last under the finger
    engine::ObjectRef objectMain;  // the unit being dragged
    engine::Vec3 objectMainStartPos{0.0f};
    engine::PrefabPtr basicCube;                                    // lab-1 power 2
    std::vector<engine::PrefabPtr> tumbosPrefab, tumbosPrefabLab2;  // by ladder index
    int Inventory = 0, Inventory2 = 0, Inventory3 = 0, Inventory4 = 0;
    int priceBasic = 0, priceBasic2 = 0;  // buy buttons 1 and 2 (from the tuning)
    int winCash = 0, loseCash = 0;        // result screen, before the multiplier (tuning)
    engine::Ref<engine::Text> inventoryText, inventoryText2, inventoryText3, inventoryText4;
    engine::Ref<engine::Text> fightText;  // its holder is the Fight button
    engine::Ref<engine::Text> lvlText;
    engine::Ref<engine::ParticleSystem> Confeti;
    std::vector<engine::Ref<Power>> enemiesPowers, tumbosPowers;
    bool isFight = false;
    engine::AudioClipPtr Spawn, Merge, Death, Click, Drop, attack1, attack2, attack3, attack4;
    bool isLab2 = false;
    int c = 0;  // rotating counter of the pairing
    engine::Ref<engine::AudioSource> audioSource;
    engine::AudioClipPtr win, lose;
    int multiple = 2;
    int n = 0;  // auto-merge passes
    bool NextLoop = false;
    std::vector<int> powers{merge::kPowers.begin(), merge::kPowers.end()};
    std::vector<engine::ObjectRef> UICharacters;  // 22 figures of the result screen

    static constexpr engine::Vec3 kCameraPosition{1000.0f, 16.5f, -14.1f};
    static constexpr float kCameraPitch = 57.09f;
    static constexpr float kCameraPush = 5.0f, kCameraPushTime = 1.5f;
    static constexpr float kResultDelay = 1.0f, kNoThanksDelay = 3.0f;
    static constexpr float kBossBarTime = 1.5f;
    static constexpr float kAutoMergeSpeed = 5.0f;          // world units a second
    static constexpr int kGridLayer = 8, kGroundLayer = 9;  // the "Grid" and "Ground" layers

    //--------------------------------------------------------------------------------------
    // Lifecycle
    //--------------------------------------------------------------------------------------
    void awake() override;   // board opening
    void update() override;  // cash and looks, result texts, then the finger (or checkWin)

    //--------------------------------------------------------------------------------------
    // Board (buttons and the lab's pads)
    //--------------------------------------------------------------------------------------
    void StartMergerGame(bool _isLab2);
    void GenerateBasicCube();    // lab 1, 100 cash, power 2
    void GenerateBasicCube2();   // lab 1, 190 cash, power 4
    void GenerateBasicCube12();  // lab 2, stock 3, power 2
    void GenerateBasicCube13();  // lab 2, stock 4, power 4
    void getCash();              // reward of button 1's ad: +100
    void GetMore();              // reward of button 2's ad: +190
    bool isPlaceAvailable() const;
    engine::Routine GenerateEnemies();
    engine::Vec2 FreePlaceForEnemies();  // (row, cell) or the marker (100, 100)
    engine::Routine TODO();

    //--------------------------------------------------------------------------------------
    // Fight
    //--------------------------------------------------------------------------------------
    void StartFighting();
    static std::vector<engine::Ref<Power>> SortArray(std::vector<engine::Ref<Power>>& list);
    Power* FindEnemy() const;
    Power* FindHero() const;
    void DecreasePlayerXP(int power, float time);
    void DecreaseEnemyXP(int power, float time);

    //--------------------------------------------------------------------------------------
    // Progress, unlocks, auto-merge
    //--------------------------------------------------------------------------------------
    void SaveLastTumbo();
    void ManageUICharacter(bool CheckLab2);
    void AutoMerge();
    void _AutoMerge();

    //--------------------------------------------------------------------------------------
    // Results
    //--------------------------------------------------------------------------------------
    void checkWin();
    engine::Routine winScreen();
    void Claim2X();
    void _Claim2X();
    void MoThanks();
    void NextLevelAfterWin();
    void NextLevelAfterLose();
    void Restart();
    void SkipLevel();
    void WInSound();
    void LoseSound();
    void Vibrate();

    //--------------------------------------------------------------------------------------
    // Queries (the bot, tests, the front end)
    //--------------------------------------------------------------------------------------
    engine::GameObject* HeroCell(int row, int cell) const;
    engine::GameObject* EnemyCell(int row, int cell) const;
    static Power* UnitIn(const engine::GameObject* cell);  // the cell's unit, or nullptr
    std::vector<Power*> HeroUnits() const;                 // board order
    std::vector<Power*> EnemyUnits() const;
    void AppendUnits(std::vector<Power*>& out) const;  // heroes then enemies, each in board order
    bool placingEnemies() const;                       // GenerateEnemies still running
    bool tutorialFightOffered() const;  // the tutorial shows the Fight button as a way on
    static void SetHighlight(const engine::ObjectRef& cell, bool on);

  private:
    // Board
    void RestoreArmy();
    void ReadArmyCell(int row, int cell, int value);
    void PlaceBought(const engine::PrefabPtr& unit, bool endsStep1, merge::CellIndex tutorialCell);
    // A lab-1 buy: `price` of the cash (copied into `cashCopy` and saved under `cashCopyKey`)
    // for `unit` on a free cell; short of cash, the rewarded ad `adPlacement` paying `adReward`.
    void BuyForCash(int& cashCopy, const keys::IntKey& cashCopyKey, int price,
                    const engine::PrefabPtr& unit, merge::CellIndex tutorialCell,
                    const char* noCashLine, const char* adPlacement,
                    void (LevelControl::*adReward)());
    Power* CreateUnit(const engine::PrefabPtr& unit, engine::GameObject& cell);
    void UpdateLooks();
    void HandleFinger();
    void Pick(engine::GameObject* cell);
    void DragOver(engine::GameObject* cell, const engine::Ray& ray);
    void DropAt(const engine::Ray& ray);
    void SendBack(Power& unit);
    void ClearPick();
    void StopAutoMerge();
    void StopEnemyPlacing();
    void ShowFightButton(bool on);
    bool SomethingToMerge() const;
    void ReportMergeLevel(int level, const merge::BossProgress& boss);
    bool InDragStep() const;
    std::vector<std::vector<bool>> EmptyCells(const engine::ObjectRef& root) const;
    engine::GameObject* CellAt(const engine::ObjectRef& root, int row, int cell) const;
    std::optional<engine::Ray> FingerRay() const;

    // Fight and results
    void Win();
    void Lose();
    void ClearArmy();
    void AddCash(int amount);
    int ZoneMultiplier() const;
    void PlayResult(const engine::AudioClipPtr& clip);

    // Auto-merge
    engine::Routine AutoMergePass(int lastPower);

    engine::RoutineHandle enemiesRoutine_, tutorialRoutine_, autoMergeRoutine_, resultRoutine_;
    engine::TweenHandle autoMergeSlide_;
    engine::Ref<Power> power1_, power2_;  // the auto-merge pass's pair
    int p1_ = 0, p2_ = 0;
    bool touchOnButton_ = false;     // the touch began on a screen button: no pick
    bool paid_ = false;              // the result has been paid
    bool reportedArmy_ = false;      // a damaged saved army was reported
    bool reportedLevel_ = false;     // a merge level below 0 was reported
    bool reportedPictures_ = false;  // a merge level past the boss pictures was reported
    bool fightOffered_ = false;
    mutable std::vector<Power*> unitScratch_;  // SomethingToMerge's list, kept
};
