// level_control.cpp - the board phase: opening, the enemy army, buying, the tutorial and
// every frame's step (the finger is merge::BoardFinger, the saved army merge::ArmyStore).
//
// Index of this file:
//   1. Opening
//   2. The enemy army
//   3. Buying
//   4. The tutorial
//   5. Every frame
//   6. Boards
#include "merge/level_control.h"

#include <algorithm>

#include "economy/pendulum_merge.h"
#include "foundation/saved_keys.h"
#include "merge/cell_highlight.h"
#include "merge/power.h"
#include "monetization/ads_manager.h"

namespace {

using merge::kStarterCell;
using merge::kTutorialBuyCell;
constexpr engine::Vec2 kNoEnemyCell{100.0f, 100.0f};

PendulumMerge* PendulumOf(const engine::ObjectRef& pointer) {
    return pointer ? pointer->get_component<PendulumMerge>() : nullptr;
}

engine::GameObject* Holder(const engine::Ref<engine::Text>& text) {
    return text ? text->object().parent() : nullptr;
}

void Show(engine::GameObject* o, bool on) {
    if (o) o->set_active(on);
}

template <class T>
void ShowImage(const engine::Ref<T>& image, bool on) {
    if (image) image->object().set_active(on);
}

}  // namespace

//------------------------------------------------------------------------------------------
// Opening
//------------------------------------------------------------------------------------------
void LevelControl::awake() {
    engine::set_active(AutoMergingShow, false);
    engine::set_active(tutObject1, false);
    engine::set_active(tutObject2, false);
    engine::set_active(tutObject3, false);
    engine::set_active(canvas, false);
    engine::set_active(levelCompleteScreen, false);
    engine::set_active(NothanksBtn, false);
    StartMergerGame(false);
    if (AdsManager* ads = AdsManager::Instance()) ads->ShowBanner();
}

void LevelControl::StartMergerGame(bool _isLab2) {
    // A board built again stops whatever the last one left running.
    StopAutoMerge();
    StopEnemyPlacing();
    if (tutorialRoutine_) stop_routine(tutorialRoutine_);
    tutorialRoutine_ = {};
    if (resultRoutine_) stop_routine(resultRoutine_);
    resultRoutine_ = {};
    finger_.Clear();

    engine::set_active(AutoMergeBtn, false);
    isLab2 = _isLab2;
    if (PendulumMerge* p = PendulumOf(Pointer)) p->moveSpeed = p->moveSpeedDefault;
    engine::set_active(levelCompleteScreen, false);
    engine::set_active(NothanksBtn, false);

    keys::StageMerge.add(1);

    if (curNextEnemyBar) engine::tween::kill(curNextEnemyBar->object());  // a win's fill
    const int mergeLevel = keys::LevelMerge.get();
    const merge::BossProgress boss = merge::BossAtStart(mergeLevel, int(enemyImgs.size()));
    ReportMergeLevel(mergeLevel, boss);
    if (curNextEnemyBar) curNextEnemyBar->set_fill_amount(boss.fill);
    if (currentEnemyImg && boss.current >= 0)
        currentEnemyImg->sprite = enemyImgs[std::size_t(boss.current)];
    if (nextEnemyImg && boss.next >= 0) nextEnemyImg->sprite = enemyImgs[std::size_t(boss.next)];

    for (Power* unit : world().find_components<Power>()) world().destroy_immediate(unit->object());

    if (playerBar) Show(playerBar->object().parent(), false);
    if (enemyBar) Show(enemyBar->object().parent(), false);
    if (Confeti) Confeti->stop();

    camera = world().main_camera();
    if (camera) {
        engine::tween::kill(camera->object());  // a fight's camera push
        camera->object().set_position(kCameraPosition);
        camera->object().set_rotation(engine::euler(kCameraPitch, 0.0f, 0.0f));
    }

    Inventory = keys::Inventory.get();
    Inventory2 = keys::Inventory2.get();
    Inventory3 = keys::Inventory3.get();
    Inventory4 = keys::Inventory4.get();

    army_.Read();

    ShowFightButton(true);
    ShowImage(level1Btn, !isLab2);
    ShowImage(level2Btn, !isLab2);
    ShowImage(level12Btn, isLab2);
    ShowImage(level13Btn, isLab2);
    if (!isLab2) {
        Show(Holder(inventoryText), true);
        Show(Holder(inventoryText2), true);
    }
    engine::set_active(backToLabBtn, true);
    if (gridParent)
        if (auto* sprite = gridParent->get_component<engine::MeshRenderer>())
            sprite->set_enabled(true);
    engine::set_active(canvas, true);

    enemiesRoutine_ = start_routine(GenerateEnemies());

    if (lvlText) lvlText->text = "Level " + std::to_string(keys::ShownLevel());
    isDeath = isWin = isFight = false;
    screen_.Open();
    fightOffered_ = false;

    if (keys::Tut3.get() != 1) tutorialRoutine_ = start_routine(TODO());
}

// A merge level below 0 is played as level 0, and a level past the boss pictures starts them
// over: both said once per board controller.
void LevelControl::ReportMergeLevel(int level, const merge::BossProgress& boss) {
    if (level < 0 && !reportedLevel_) {
        engine::report("merge: \"LevelMerge\" is " + std::to_string(level) +
                       ", below 0; merge level 0 is played");
        reportedLevel_ = true;
    }
    if (boss.past && !reportedPictures_) {
        engine::report("merge: merge level " + std::to_string(level) + " is past the " +
                       std::to_string(enemyImgs.size()) +
                       " boss pictures; they start over from picture 1");
        reportedPictures_ = true;
    }
}

Power* LevelControl::CreateUnit(const engine::PrefabPtr& unit, engine::GameObject& cell) {
    if (!unit) return nullptr;
    engine::GameObject& o = world().instantiate(*unit, &cell);
    return o.get_component<Power>();
}

//------------------------------------------------------------------------------------------
// The enemy army
//------------------------------------------------------------------------------------------
engine::Routine LevelControl::GenerateEnemies() {
    const int record = merge::ArmyRecord(keys::LevelMerge.get(), int(levels.size()));
    if (record < 0) {
        engine::log_warning("merge: no enemy army for this level");
        co_return;
    }
    const std::vector<engine::PrefabPtr> army = levels[std::size_t(record)].Enemies;
    for (const engine::PrefabPtr& enemy : army) {
        engine::Vec2 at = FreePlaceForEnemies();
        // Draw again while the walk chose nothing, as long as a cell is free at all.
        while (at == kNoEnemyCell) {
            const auto empty = EmptyCells(enemyGridParent);
            const bool any = std::any_of(empty.begin(), empty.end(), [](const auto& row) {
                return std::find(row.begin(), row.end(), true) != row.end();
            });
            if (!any) {
                engine::log_warning(
                    "merge: the enemy board is full; the rest of the army stays out");
                co_return;
            }
            at = FreePlaceForEnemies();
        }
        if (engine::GameObject* cell = EnemyCell(int(at.x), int(at.y))) CreateUnit(enemy, *cell);
        co_await engine::wait_seconds(engine::random().range(0.05f, 0.1f));
    }
}

engine::Vec2 LevelControl::FreePlaceForEnemies() {
    const auto at = merge::PickEnemyCell(EmptyCells(enemyGridParent),
                                         [] { return engine::random().range(0, 3); });
    return at ? engine::Vec2(float(at->row), float(at->cell)) : kNoEnemyCell;
}

void LevelControl::StopEnemyPlacing() {
    if (enemiesRoutine_) stop_routine(enemiesRoutine_);
    enemiesRoutine_ = {};
}

bool LevelControl::placingEnemies() const {
    return enemiesRoutine_ && engine::routines().running(enemiesRoutine_);
}

//------------------------------------------------------------------------------------------
// Buying
//------------------------------------------------------------------------------------------
void LevelControl::GenerateBasicCube() {
    if (isFight) return;
    BuyForCash(Inventory, keys::Inventory, priceBasic, basicCube, kTutorialBuyCell, "No Inventory",
               "NoInventory", &LevelControl::getCash);
}

void LevelControl::GenerateBasicCube2() {
    if (isFight) return;
    BuyForCash(Inventory2, keys::Inventory2, priceBasic2,
               tumbosPrefab.size() > 1 ? tumbosPrefab[1] : nullptr, kStarterCell, "No Inventory 2",
               "NoInventory2", &LevelControl::GetMore);
}

void LevelControl::BuyForCash(int& cashCopy, const keys::IntKey& cashCopyKey, int price,
                              const engine::PrefabPtr& unit, merge::CellIndex tutorialCell,
                              const char* noCashLine, const char* adPlacement,
                              void (LevelControl::*adReward)()) {
    cashCopy = keys::Cash.get();
    if (cashCopy >= price && isPlaceAvailable()) {
        PlaceBought(unit, true, tutorialCell);
        keys::Cash.set(cashCopy - price);
        cashCopyKey.set(cashCopy - price);
        SaveLastTumbo();
    } else if (cashCopy < price) {
        engine::log_info(noCashLine);
        if (AdsManager* ads = AdsManager::Instance())
            ads->ShowRewarded(engine::bind_weak(engine::Ref<LevelControl>(this), adReward),
                              adPlacement);
        if (!isPlaceAvailable()) engine::log_info("No Place");
    } else {
        engine::log_info("No Place");
    }
}

void LevelControl::GenerateBasicCube12() {
    if (isFight) return;
    if (Inventory3 >= 1 && isPlaceAvailable()) {
        PlaceBought(tumbosPrefabLab2.empty() ? nullptr : tumbosPrefabLab2[0], false, kStarterCell);
        Inventory3 -= 1;
        keys::Inventory3.set(Inventory3);
        SaveLastTumbo();
        return;
    }
    if (Inventory3 <= 0) engine::log_info("No Inventory 3");  // a negative stock is empty too
    if (!isPlaceAvailable()) engine::log_info("No Place");
}

void LevelControl::GenerateBasicCube13() {
    if (isFight) return;
    if (Inventory4 >= 1 && isPlaceAvailable()) {
        PlaceBought(tumbosPrefabLab2.size() > 1 ? tumbosPrefabLab2[1] : nullptr, false,
                    kStarterCell);
        Inventory4 -= 1;
        keys::Inventory4.set(Inventory4);
        SaveLastTumbo();
        return;
    }
    if (Inventory4 <= 0) engine::log_info("No Inventory 4");
    if (!isPlaceAvailable()) engine::log_info("No Place");
}

// The walk of the hero cells; a draw of 1 during the tutorial's first step sends the unit to
// the tutorial cell instead, when that cell is free (buttons 1 and 2 then end the step).
void LevelControl::PlaceBought(const engine::PrefabPtr& unit, bool endsStep1,
                               merge::CellIndex tutorialCell) {
    const auto placed =
        merge::PlaceUnit(EmptyCells(gridParent), [] { return engine::random().range(0, 3); });
    if (!placed) return;  // no free cell: the buy places nothing
    merge::CellIndex at = placed->at;
    if (placed->drawn && keys::Tut1.get() != 1) {
        engine::GameObject* tut = HeroCell(tutorialCell.row, tutorialCell.cell);
        if (tut && tut->child_count() == 0) at = tutorialCell;
        if (endsStep1) keys::Tut1.set(1);
    }
    if (engine::GameObject* cell = HeroCell(at.row, at.cell)) CreateUnit(unit, *cell);
}

void LevelControl::getCash() {
    keys::Cash.add(priceBasic);
}

void LevelControl::GetMore() {
    keys::Cash.add(priceBasic2);
}

bool LevelControl::isPlaceAvailable() const {
    for (const auto& row : EmptyCells(gridParent))
        if (std::find(row.begin(), row.end(), true) != row.end()) return true;
    return false;
}

//------------------------------------------------------------------------------------------
// The tutorial
//------------------------------------------------------------------------------------------
// Each step waits for its key; when its action cannot succeed (too little cash to buy or no
// free cell for the purchase, nothing to merge) the Fight button is offered as a way on,
// which ends the tutorial.
engine::Routine LevelControl::TODO() {
    ShowFightButton(false);
    Show(Holder(inventoryText), false);
    Show(Holder(inventoryText2), false);
    engine::set_active(backToLabBtn, false);
    engine::set_active(tutObject1, true);
    Show(Holder(inventoryText), true);

    const auto ended = [] { return keys::Tut3.get() == 1; };
    const auto offer = [this](bool stuck) {
        if (stuck && !fightOffered_) {
            fightOffered_ = true;
            ShowFightButton(true);
        }
    };
    while (keys::Tut1.get() != 1 && !ended()) {
        offer(keys::Cash.get() < priceBasic || !isPlaceAvailable());
        co_await engine::next_frame();
    }
    if (!ended()) {
        engine::set_active(tutObject1, false);
        engine::set_active(tutObject2, true);
        Show(Holder(inventoryText), false);
        fightOffered_ = false;
        ShowFightButton(false);
    }
    while (keys::Tut2.get() != 1 && !ended()) {
        offer(!SomethingToMerge());
        co_await engine::next_frame();
    }
    if (!ended()) {
        engine::set_active(tutObject2, false);
        engine::set_active(tutObject3, true);
        ShowFightButton(true);
    }
    while (!ended()) co_await engine::next_frame();
    engine::set_active(tutObject1, false);
    engine::set_active(tutObject2, false);
    engine::set_active(tutObject3, false);
}

bool LevelControl::tutorialFightOffered() const {
    return fightOffered_;
}

static void UnitsUnder(const engine::ObjectRef& root, std::vector<Power*>& out);

bool LevelControl::SomethingToMerge() const {
    std::vector<Power*>& units = unitScratch_;  // asked every frame: no list of its own
    units.clear();
    UnitsUnder(gridParent, units);
    for (std::size_t i = 0; i < units.size(); ++i)
        for (std::size_t j = i + 1; j < units.size(); ++j)
            if (merge::CanMerge(units[i]->power, units[j]->power)) return true;
    return false;
}

void LevelControl::ShowFightButton(bool on) {
    Show(Holder(fightText), on);
}

//------------------------------------------------------------------------------------------
// Every frame
//------------------------------------------------------------------------------------------
merge::Phase LevelControl::Phase() const {
    using merge::Phase;
    if (isWin && isDeath) return Phase::Lab;  // Restart sets both
    if (isWin || isDeath) return Phase::Result;
    const bool open = (keys::Tut1.get() == 1 && keys::Tut2.get() == 0) || keys::Tut3.get() == 1;
    if (!open) return Phase::TutorialStep;
    return isFight ? Phase::Fighting : Phase::Board;
}

void LevelControl::update() {
    if (mainCashText) mainCashText->text = std::to_string(keys::Cash.get());
    UpdateLooks();
    switch (Phase()) {
        case merge::Phase::Lab:  // the result screen's texts, under the hidden board
        case merge::Phase::Result:
            screen_.ShowAmounts();
            return;
        case merge::Phase::TutorialStep:
            return;
        case merge::Phase::Fighting:
            checkWin();
            return;
        case merge::Phase::Board:
            if (isAutoMerge) return;
            // The auto-merge is offered once the tutorial is over, while there is a pair to
            // merge.
            engine::set_active(AutoMergeBtn,
                               keys::Tut3.get() == 1 && !autoMergeRoutine_ && SomethingToMerge());
            finger_.Follow();
            return;
    }
}

void LevelControl::UpdateLooks() {
    const int cash = keys::Cash.get();
    auto look = [](const engine::Ref<engine::Image>& button, const std::string& sprite) {
        if (button) button->sprite = sprite;
    };
    auto label = [](const engine::Ref<engine::Text>& text, std::string s) {
        if (text) text->text = std::move(s);
    };
    if (cash >= priceBasic) {
        label(inventoryText, std::to_string(priceBasic));
        look(level1Btn, level1);
        if (cash >= priceBasic2) {
            look(level2Btn, level2);
            label(inventoryText2, std::to_string(priceBasic2));
        } else {
            look(level2Btn, level2Ad);
            label(inventoryText2, "");
        }
    } else {
        label(inventoryText, "");
        label(inventoryText2, "");
        look(level1Btn, level1Ad);
        look(level2Btn, level2Ad);
    }
    if (Inventory3 >= 1) {
        label(inventoryText3, "x " + std::to_string(Inventory3));
        look(level12Btn, level12);
    } else {
        label(inventoryText3, "");
        look(level12Btn, level12Ad);
    }
    if (Inventory4 >= 1) {
        label(inventoryText4, "x " + std::to_string(Inventory4));
        look(level13Btn, level13);
    } else {
        label(inventoryText4, "");
        look(level13Btn, level13Ad);
    }
}

//------------------------------------------------------------------------------------------
// Boards
//------------------------------------------------------------------------------------------
void LevelControl::SetHighlight(const engine::ObjectRef& cell, bool on) {
    if (!cell) return;  // no cell picked yet
    if (auto* highlight = cell->get_component<CellHighlight>()) highlight->Show(on);
}

engine::GameObject* LevelControl::CellAt(const engine::ObjectRef& root, int row, int cell) const {
    ENGINE_CHECK_OR_RETURN(root, "LevelControl: a board root is not wired", nullptr);
    if (row < 0 || cell < 0) return nullptr;
    engine::GameObject* r = root->child(std::size_t(row));
    return r ? r->child(std::size_t(cell)) : nullptr;
}

engine::GameObject* LevelControl::HeroCell(int row, int cell) const {
    return CellAt(gridParent, row, cell);
}

engine::GameObject* LevelControl::EnemyCell(int row, int cell) const {
    return CellAt(enemyGridParent, row, cell);
}

Power* LevelControl::UnitIn(const engine::GameObject* cell) {
    if (!cell) return nullptr;  // no cell under the finger, or past the board's edge
    for (engine::GameObject* child : cell->children())
        if (!child->destroyed())
            if (Power* p = child->get_component<Power>()) return p;
    return nullptr;
}

std::vector<std::vector<bool>> LevelControl::EmptyCells(const engine::ObjectRef& root) const {
    std::vector<std::vector<bool>> out;
    ENGINE_CHECK_OR_RETURN(root, "LevelControl: a board root is not wired", out);
    for (engine::GameObject* row : root->children()) {
        std::vector<bool>& cells = out.emplace_back();
        for (engine::GameObject* cell : row->children()) cells.push_back(UnitIn(cell) == nullptr);
    }
    return out;
}

static void UnitsUnder(const engine::ObjectRef& root, std::vector<Power*>& out) {  // appends
    ENGINE_CHECK_OR_RETURN(root, "LevelControl: a board root is not wired");
    for (engine::GameObject* row : root->children())
        for (engine::GameObject* cell : row->children())
            if (Power* p = LevelControl::UnitIn(cell)) out.push_back(p);
}

static std::vector<Power*> UnitsUnder(const engine::ObjectRef& root) {
    std::vector<Power*> out;
    UnitsUnder(root, out);
    return out;
}

std::vector<Power*> LevelControl::HeroUnits() const {
    return UnitsUnder(gridParent);
}

std::vector<Power*> LevelControl::EnemyUnits() const {
    return UnitsUnder(enemyGridParent);
}

void LevelControl::AppendUnits(std::vector<Power*>& out) const {
    UnitsUnder(gridParent, out);
    UnitsUnder(enemyGridParent, out);
}
