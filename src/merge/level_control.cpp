// level_control.cpp - the board phase: opening, the saved army, the enemy army, buying,
// the tutorial and the finger (pick, drag, drop and merge).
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
// Lies outside the board. GenerateEnemies compares against it with ==, which works because
// FreePlaceForEnemies hands back this very constant.
constexpr engine::Vec2 kNoEnemyCell{100.0f, 100.0f};

PendulumMerge* PendulumOf(const engine::ObjectRef& pointer) {
    return pointer ? pointer->get_component<PendulumMerge>() : nullptr;
}

// Labels sit under the object that is to be shown or hidden, so callers switch the label's parent;
// hiding the text alone would leave its button standing.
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

// The labs keep separate armies, so the same row and cell lead to a different key for each lab.
keys::BuiltIntKey ArmyKey(bool lab2, int row, int cell) {
    return lab2 ? keys::ArmyCell2(row, cell) : keys::ArmyCell(row, cell);
}

}  // namespace

//------------------------------------------------------------------------------------------
// Opening
//------------------------------------------------------------------------------------------
void LevelControl::awake() {
    // Everything is hidden before StartMergerGame, because that call shows the canvas again and
    // may start the tutorial, which shows tutObject1.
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
    // The handle is emptied as well as stopped: InDragStep takes a non-empty handle as a sign that
    // this board has a tutorial.
    if (tutorialRoutine_) stop_routine(tutorialRoutine_);
    tutorialRoutine_ = {};
    if (resultRoutine_) stop_routine(resultRoutine_);
    resultRoutine_ = {};
    // Runs while the old units still exist, so a unit in mid-drag can be put back on its cell and
    // the highlights on both boards go out.
    ClearPick();

    engine::set_active(AutoMergeBtn, false);
    isLab2 = _isLab2;
    if (PendulumMerge* p = PendulumOf(Pointer)) p->moveSpeed = p->moveSpeedDefault;
    engine::set_active(levelCompleteScreen, false);
    engine::set_active(NothanksBtn, false);

    keys::StageMerge.add(1);

    // A fill still running would go on writing the bar and override the amount set below.
    if (curNextEnemyBar) engine::tween::kill(curNextEnemyBar->object());  // a win's fill
    const int mergeLevel = keys::LevelMerge.get();
    const merge::BossProgress boss = merge::BossAtStart(mergeLevel, int(enemyImgs.size()));
    ReportMergeLevel(mergeLevel, boss);
    if (curNextEnemyBar) curNextEnemyBar->set_fill_amount(boss.fill);
    if (currentEnemyImg && boss.current >= 0)
        currentEnemyImg->sprite = enemyImgs[std::size_t(boss.current)];
    if (nextEnemyImg && boss.next >= 0) nextEnemyImg->sprite = enemyImgs[std::size_t(boss.next)];

    // Removes the units of both boards at once, not at the end of the frame, so that RestoreArmy
    // and GenerateEnemies find the cells empty. Neither of them clears a cell itself.
    for (Power* unit : world().find_components<Power>()) world().destroy_immediate(unit->object());

    if (playerBar) Show(playerBar->object().parent(), false);
    if (enemyBar) Show(enemyBar->object().parent(), false);
    if (Confeti) Confeti->stop();

    camera = world().main_camera();
    if (camera) {
        // The tween has to end before the position is set, or it would pull the camera away again.
        engine::tween::kill(camera->object());  // a fight's camera push
        camera->object().set_position(kCameraPosition);
        camera->object().set_rotation(engine::euler(kCameraPitch, 0.0f, 0.0f));
    }

    // The third and fourth values are the lab-2 stocks, counted down in memory and saved together
    // with each purchase. The first two are refreshed from the cash at each lab-1 purchase.
    Inventory = keys::Inventory.get();
    Inventory2 = keys::Inventory2.get();
    Inventory3 = keys::Inventory3.get();
    Inventory4 = keys::Inventory4.get();

    RestoreArmy();

    ShowFightButton(true);
    ShowImage(level1Btn, !isLab2);
    ShowImage(level2Btn, !isLab2);
    ShowImage(level12Btn, isLab2);
    ShowImage(level13Btn, isLab2);
    // The tutorial hides both holders and leaves them hidden when it ends, so a lab-1 board has to
    // bring them back.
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
    // Clearing these flags returns update() from the result or fight branch to the board branch.
    isDeath = isWin = isFight = false;
    paid_ = false;
    fightOffered_ = false;

    // Started last, because the tutorial hides the Fight button, the buy holders and the
    // back-to-lab button that were shown above.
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

// The saved army of the lab, cell by cell; a value that names no unit leaves its cell empty
// (reported once), and an army with no unit left gets the starter.
void LevelControl::RestoreArmy() {
    // Counts the units really created, not the cells with a saved value, so an army made up of
    // unusable values still gets the starter.
    int restored = 0;
    if (gridParent)
        for (int r = 0; r < int(gridParent->child_count()); ++r) {
            engine::GameObject* row = gridParent->child(std::size_t(r));
            for (int c = 0; c < int(row->child_count()); ++c) {
                const int value = ArmyKey(isLab2, r, c).get();
                if (value == merge::kEmptyCell) continue;
                const auto& templates = isLab2 ? tumbosPrefabLab2 : tumbosPrefab;
                // The order of the tests matters: the size test guards the indexing after it, and
                // a null template counts as no unit. Each lab has its own list, so an index that
                // fits one lab may be too large for the other.
                const bool valid = merge::IsValidArmyValue(value) &&
                                   std::size_t(value) < templates.size() &&
                                   templates[std::size_t(value)];
                if (!valid) {
                    if (!reportedArmy_)
                        engine::report("merge: saved army cell " + ArmyKey(isLab2, r, c).name +
                                       " holds " + std::to_string(value) +
                                       ", which is no unit; the cell stays empty");
                    // Set for the first bad cell, so further ones are skipped in silence, also
                    // when the board is built again.
                    reportedArmy_ = true;
                    continue;
                }
                if (CreateUnit(templates[std::size_t(value)], *row->child(std::size_t(c))))
                    ++restored;
            }
        }
    // The starter is not saved at this point. Until a later change of the board saves the army, an
    // empty save leads here again.
    if (restored > 0) return;
    engine::PrefabPtr starter =
        isLab2 ? (tumbosPrefabLab2.empty() ? nullptr : tumbosPrefabLab2[0]) : basicCube;
    // Falls back to the first cell when the board has no cell at the starter position.
    engine::GameObject* cell = HeroCell(kStarterCell.row, kStarterCell.cell);
    if (!cell) cell = HeroCell(0, 0);
    if (starter && cell) CreateUnit(starter, *cell);
}

// Makes the unit a child of the cell, which is what marks the cell as taken for UnitIn and
// EmptyCells. It does not look for a unit already there; callers must pick or clear the cell
// first. Returns null for an empty prefab, or when the new object carries no Power.
Power* LevelControl::CreateUnit(const engine::PrefabPtr& unit, engine::GameObject& cell) {
    if (!unit) return nullptr;
    engine::GameObject& o = world().instantiate(*unit, &cell);
    return o.get_component<Power>();
}

//------------------------------------------------------------------------------------------
// The enemy army
//------------------------------------------------------------------------------------------
engine::Routine LevelControl::GenerateEnemies() {
    // A coroutine that places one enemy, waits, and places the next, so the player can already buy
    // and drag while the army arrives. A negative record means there is no army to place.
    const int record = merge::ArmyRecord(keys::LevelMerge.get(), int(levels.size()));
    if (record < 0) {
        engine::log_warning("merge: no enemy army for this level");
        co_return;
    }
    // A copy, since the routine is suspended between units and must not depend on the list in
    // levels staying unchanged meanwhile.
    const std::vector<engine::PrefabPtr> army = levels[std::size_t(record)].Enemies;
    for (const engine::PrefabPtr& enemy : army) {
        engine::Vec2 at = FreePlaceForEnemies();
        // Draw again while the walk chose nothing, as long as a cell is free at all.
        while (at == kNoEnemyCell) {
            // The retries run without suspending, so this test is what ends the loop on a full
            // board, where no draw could succeed.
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
        // The wait also follows the last unit, so placingEnemies() stays true a moment longer than
        // the placing itself. An army of 6 takes between 0.3 and 0.6 s.
        co_await engine::wait_seconds(engine::random().range(0.05f, 0.1f));
    }
}

engine::Vec2 LevelControl::FreePlaceForEnemies() {
    const auto at = merge::PickEnemyCell(EmptyCells(enemyGridParent),
                                         [] { return engine::random().range(0, 3); });
    // The cell travels as floats, x for the row and y for the cell within it; GenerateEnemies
    // casts them back, which is exact for such small whole numbers.
    return at ? engine::Vec2(float(at->row), float(at->cell)) : kNoEnemyCell;
}

void LevelControl::StopEnemyPlacing() {
    if (enemiesRoutine_) stop_routine(enemiesRoutine_);
    enemiesRoutine_ = {};
}

bool LevelControl::placingEnemies() const {
    // The handle stays set after the routine has run to its end, so a non-empty handle alone does
    // not mean that enemies are still being placed.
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
    // The cash is read anew at each press, as rewards and results change it between purchases.
    // With 250 cash and a price of 100, the unit is placed and 150 is written under both Cash and
    // the copy's key.
    cashCopy = keys::Cash.get();
    if (cashCopy >= price && isPlaceAvailable()) {
        PlaceBought(unit, true, tutorialCell);
        keys::Cash.set(cashCopy - price);
        cashCopyKey.set(cashCopy - price);
        SaveLastTumbo();
    } else if (cashCopy < price) {
        engine::log_info(noCashLine);
        // The reward pays cash and places nothing: with 40 cash and a price of 100, the ad leaves
        // 140, and the player has to press again to buy. The ad is offered even when the board is
        // full. The weak binding keeps the callback from reaching a controller that is gone by the
        // time the ad ends.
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
    // Lab 2 pays from a counted stock instead of cash, and an empty stock leads to a log line, not
    // to an ad. Passing false to PlaceBought means this purchase does not complete the tutorial's
    // buy step.
    if (Inventory3 >= 1 && isPlaceAvailable()) {
        PlaceBought(tumbosPrefabLab2.empty() ? nullptr : tumbosPrefabLab2[0], false, kStarterCell);
        Inventory3 -= 1;
        keys::Inventory3.set(Inventory3);
        SaveLastTumbo();
        return;
    }
    // Both reasons are tested on their own, so an empty stock on a full board logs two lines.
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
    // The rule gets a grid of free cells and a source of random numbers, and answers with a cell,
    // or with nothing when it finds no place. PlaceBought then returns without creating a unit.
    const auto placed =
        merge::PlaceUnit(EmptyCells(gridParent), [] { return engine::random().range(0, 3); });
    if (!placed) return;
    merge::CellIndex at = placed->at;
    // Without that draw the unit goes to the cell the walk chose and the step stays open, so the
    // tutorial may take more than one purchase to move on.
    if (placed->drawn && keys::Tut1.get() != 1) {
        engine::GameObject* tut = HeroCell(tutorialCell.row, tutorialCell.cell);
        // If the tutorial cell is taken, the unit keeps the cell from the walk; the step ends in
        // either case.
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
    // A missing board root yields no rows, and so counts as having no place.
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
    // Narrows the screen to the first buy button: the Fight button, the second buy button's holder
    // and the way back to the lab go, while the first holder is hidden and shown again.
    ShowFightButton(false);
    Show(Holder(inventoryText), false);
    Show(Holder(inventoryText2), false);
    engine::set_active(backToLabBtn, false);
    engine::set_active(tutObject1, true);
    Show(Holder(inventoryText), true);

    // Tested in each wait of the routine, so once Tut3 is 1 the remaining steps fall through to
    // the clean-up at the end, whichever step was open.
    const auto ended = [] { return keys::Tut3.get() == 1; };
    const auto offer = [this](bool stuck) {
        // Works as a latch: once a step has offered the Fight button, the button stays even if the
        // player gets cash or a free cell again. The flag is cleared for the merge step, which can
        // then make its own offer.
        if (stuck && !fightOffered_) {
            fightOffered_ = true;
            ShowFightButton(true);
        }
    };
    // The keys are saved, so a player who returns with Tut1 already 1 passes this loop at once and
    // goes on with the merge step.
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
    // Hides all three hints, because a tutorial cut short in an early step skipped the blocks that
    // would have hidden its hint.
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
    // Starting j at i + 1 tests each pair once and no unit against itself. Nine units take at most
    // 36 tests, and the first pair that fits ends the search.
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
void LevelControl::update() {
    if (mainCashText) mainCashText->text = std::to_string(keys::Cash.get());
    UpdateLooks();
    // On the result screen the multiplier is read each frame, so the texts follow the moving
    // pointer: a win worth 300 shows "+1500" and "x5" in the fivefold zone. Returning here also
    // keeps the finger off the board.
    if (isWin || isDeath) {
        const int m = ZoneMultiplier();
        const int base = isWin ? winCash : loseCash;
        if (cashText) cashText->text = "+" + std::to_string(base * m);
        if (multiplierText) multiplierText->text = "x" + std::to_string(m);
        return;
    }
    // The finger is let in during the merge step and after the tutorial. It is shut out while the
    // first purchase is pending, and again between the tutorial's merge and the moment Tut3
    // becomes 1.
    const bool open = (keys::Tut1.get() == 1 && keys::Tut2.get() == 0) || keys::Tut3.get() == 1;
    if (!open) return;
    if (isFight) {
        checkWin();
        return;
    }
    // While units merge by themselves the finger must not pick one of them up.
    if (isAutoMerge) return;
    // The auto-merge is offered once the tutorial is over, while there is a pair to merge.
    engine::set_active(AutoMergeBtn,
                       keys::Tut3.get() == 1 && !autoMergeRoutine_ && SomethingToMerge());
    HandleFinger();
}

void LevelControl::UpdateLooks() {
    const int cash = keys::Cash.get();
    auto look = [](const engine::Ref<engine::Image>& button, const std::string& sprite) {
        if (button) button->sprite = sprite;
    };
    auto label = [](const engine::Ref<engine::Text>& text, std::string s) {
        if (text) text->text = std::move(s);
    };
    // The nesting relies on the second price being no lower than the first. With prices of 100 and
    // 190 and 150 cash, button 1 shows "100", while button 2 has its ad look and an empty label.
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
// The finger
//------------------------------------------------------------------------------------------
std::optional<engine::Ray> LevelControl::FingerRay() const {
    // Without a camera there is no ray, and HandleFinger does nothing for that frame.
    if (!camera) return std::nullopt;
    return engine::screen_point_to_ray(*camera, engine::input().pointer_position(),
                                       engine::ui().screen_size);
}

void LevelControl::HandleFinger() {
    const engine::Input& in = engine::input();
    // Decided at the press and kept for the whole touch, so sliding off a button onto the board
    // does not start a drag. The frame that ends the touch clears the flag and still returns, so
    // the release is not taken as a drop.
    if (in.pointer_pressed())
        touchOnButton_ = engine::ui().is_pointer_over_ui(world(), in.pointer_position());
    if (touchOnButton_) {  // a press on a button is the button's alone
        if (!in.pointer_held()) touchOnButton_ = false;
        return;
    }
    const auto ray = FingerRay();
    if (!ray) return;
    auto cell_under = [&]() -> engine::GameObject* {
        const auto hit = engine::physics().raycast(world(), *ray, engine::layer_mask(kGridLayer));
        return hit ? &hit->collider->object() : nullptr;
    };
    // The three steps run in this order within one frame, so a tap pressed and released between
    // two frames is still picked up and then dropped.
    if (in.pointer_pressed())
        if (engine::GameObject* cell = cell_under()) Pick(cell);
    if (in.pointer_held()) DragOver(cell_under(), *ray);
    if (in.pointer_released()) DropAt(*ray);
}

void LevelControl::Pick(engine::GameObject* cell) {
    // Remembered even for an empty cell, where nothing is picked up; DropAt clears it on release.
    objectHit = cell;
    Power* unit = UnitIn(cell);
    // A unit already being dragged is not exchanged for another.
    if (!unit || objectMain) return;
    if (InDragStep()) engine::set_active(tutObject2, false);  // the finger takes over
    SetHighlight(objectHit, true);
    // The unit stays a child of its cell during the drag and just its position changes. Its cell
    // therefore still counts as taken, and a refused drop has no parent to restore.
    objectMain = unit->object();
    objectMainStartPos = unit->object().position();
    unit->ClickSound();
}

void LevelControl::DragOver(engine::GameObject* cell, const engine::Ray& ray) {
    if (cell) {
        // The old cell goes dark before the new one is lit, so the highlight moves along with the
        // finger. Off the board the last cell stays lit.
        SetHighlight(objectHit, false);
        objectHit = cell;
    }
    engine::GameObject* dragged = objectMain.get();
    if (!dragged) return;
    SetHighlight(objectHit, true);
    // The unit follows the point on the ground layer, not the cell, and so glides between cells.
    // Where the ray misses the ground it stays at its last position.
    if (const auto ground =
            engine::physics().raycast(world(), ray, engine::layer_mask(kGroundLayer)))
        dragged->set_position(ground->point);
}

void LevelControl::DropAt(const engine::Ray& ray) {
    if (!objectHit) return;
    // Null when the touch picked nothing up; then the code below merely clears the highlight and
    // the references.
    Power* dragged = objectMain ? objectMain->get_component<Power>() : nullptr;
    const auto hit = engine::physics().raycast(world(), ray, engine::layer_mask(kGridLayer));
    if (!hit) {
        if (dragged) SendBack(*dragged);
    } else {
        SetHighlight(objectHit, false);
        engine::GameObject& target = hit->collider->object();
        objectHit = target;
        if (dragged) {
            SetHighlight(objectHit, true);
            // Dropping a unit on its own cell finds the unit itself here, which fails the merge
            // test and ends in SendBack.
            Power* other = UnitIn(&target);
            // The tutorial's drop rules hold until its first fight ("Tut3"), however it ended.
            const bool tutorial = keys::Tut2.get() != 1 && keys::Tut3.get() != 1;
            // In the tutorial the unit in the buy cell can be merged onto but not dragged away to
            // merge, so the other unit has to be the one that moves.
            const bool tutorialSource =
                tutorial &&
                dragged->object().parent() == HeroCell(kTutorialBuyCell.row, kTutorialBuyCell.cell);
            if (other && other != dragged && merge::CanMerge(dragged->power, other->power) &&
                !tutorialSource && dragged->nextCube) {
                // The target's unit goes first, to free the cell for the merged one; the dragged
                // unit goes last, as its sound is still needed. Two units of power 2 leave one of
                // power 4 in the target cell. A unit without a nextCube does not get here and is
                // sent back.
                const engine::PrefabPtr next = dragged->nextCube;
                world().destroy_immediate(other->object());
                CreateUnit(next, target);
                dragged->MergeSound();
                world().destroy_immediate(dragged->object());
                // Completes the merge step: the tutorial routine waits for this key.
                keys::Tut2.set(1);
                SaveLastTumbo();
            } else if (other) {
                SendBack(*dragged);
            } else if (!tutorial) {
                // Changing the parent is what moves the unit on the board; the position is then
                // set to the centre of its new cell, away from where the finger left it.
                dragged->object().set_parent(&target);
                dragged->object().set_position(target.position());
                dragged->DropSound();
                SaveLastTumbo();
            } else {
                SendBack(*dragged);
            }
        }
    }
    // Reached by refused, missed and successful drops alike, so the next press starts with no cell
    // lit and no unit held.
    SetHighlight(objectHit, false);
    objectHit.reset();
    objectMain.reset();
}

void LevelControl::SendBack(Power& unit) {
    // The position is all there is to restore, since the drag did not change the unit's parent.
    unit.object().set_position(objectMainStartPos);
    unit.DropSound();
    if (InDragStep()) engine::set_active(tutObject2, true);  // a refused drag: the hint again
}

// The tutorial's second step: a merge is the one drop it takes.
bool LevelControl::InDragStep() const {
    return tutorialRoutine_ && keys::Tut1.get() == 1 && keys::Tut2.get() != 1 &&
           keys::Tut3.get() != 1;
}

void LevelControl::ClearPick() {
    // Covers a drag cut off from outside, for which no DropAt will follow. The parent is still the
    // cell the unit came from, so its position is the way back.
    if (engine::GameObject* dragged = objectMain.get()) {
        if (engine::GameObject* cell = dragged->parent()) dragged->set_position(cell->position());
    }
    objectHit.reset();
    objectMain.reset();
    touchOnButton_ = false;
    for (engine::ObjectRef root : {gridParent, enemyGridParent}) {
        if (!root) continue;
        for (engine::GameObject* row : root->children())
            for (engine::GameObject* cell : row->children()) SetHighlight(cell, false);
    }
}

//------------------------------------------------------------------------------------------
// Boards
//------------------------------------------------------------------------------------------
void LevelControl::SetHighlight(const engine::ObjectRef& cell, bool on) {
    if (!cell) return;
    if (auto* highlight = cell->get_component<CellHighlight>()) highlight->Show(on);
}

engine::GameObject* LevelControl::CellAt(const engine::ObjectRef& root, int row, int cell) const {
    // Negative numbers are turned away before the cast, which would turn -1 into a huge index.
    if (!root || row < 0 || cell < 0) return nullptr;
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
    if (!cell) return nullptr;
    for (engine::GameObject* child : cell->children())
        if (!child->destroyed())
            if (Power* p = child->get_component<Power>()) return p;
    return nullptr;
}

// Builds a fresh grid read as [row][cell], true for an empty cell, from the board as it stands
// now. The result goes out of date with the next unit placed or moved, which is why callers ask
// again for each placement.
std::vector<std::vector<bool>> LevelControl::EmptyCells(const engine::ObjectRef& root) const {
    std::vector<std::vector<bool>> out;
    if (!root) return out;
    for (engine::GameObject* row : root->children()) {
        std::vector<bool>& cells = out.emplace_back();
        for (engine::GameObject* cell : row->children()) cells.push_back(UnitIn(cell) == nullptr);
    }
    return out;
}

static void UnitsUnder(const engine::ObjectRef& root, std::vector<Power*>& out) {  // appends
    if (!root) return;
    for (engine::GameObject* row : root->children())
        for (engine::GameObject* cell : row->children())
            if (Power* p = LevelControl::UnitIn(cell)) out.push_back(p);
}

static std::vector<Power*> UnitsUnder(const engine::ObjectRef& root) {
    // Gives each caller a list of its own, at the cost of an allocation; the appending form above
    // lets frequent callers reuse one.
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

// Adds to the list without clearing it, so a caller that keeps one list has to empty it first. The
// pointers hold just as long as the units exist; a merge or a new board destroys some of them.
void LevelControl::AppendUnits(std::vector<Power*>& out) const {
    UnitsUnder(gridParent, out);
    UnitsUnder(enemyGridParent, out);
}
