/*
 * Chooses, builds and replaces the current level. Every route to a new level ends in
 * GenerateLevel, which wraps the saved number, frees the camera, destroys the old holder and
 * builds the new level under a fresh one. The next, retry and skip operations differ only in
 * whether they first move the saved counters. start has to record the camera pose before
 * StartGame, because GenerateLevel restores that pose. isTap is shared with Player, which neither
 * runs nor steers until TapToPlay sets it.
 */
#include "runner/game_manager.h"

#include "foundation/saved_keys.h"
#include "monetization/ads_manager.h"
#include "runner/ui_manager.h"

namespace {
constexpr const char* kLevelPath = "Levels/Level ";
constexpr const char* kFallbackLevel = "Levels/Level 1";
}  // namespace

//------------------------------------------------------------------------------------------
// Lifecycle
//------------------------------------------------------------------------------------------
void GameManager::awake() {
    if (skybox && !textures.empty())
        skybox->main_texture =
            textures[std::size_t(engine::random().range(0, int(textures.size())))];
}

void GameManager::start() {
    if (engine::Camera* cam = engine::world().main_camera()) {
        camPos = cam->object().position();
        camRot = cam->object().rotation();
        camFOV = cam->field_of_view;
    }
    uIManager = &UIManager::Instance();
    StartGame();
    if (AdsManager* ads = AdsManager::Instance()) ads->ShowBanner();
}

//------------------------------------------------------------------------------------------
// Level flow
//------------------------------------------------------------------------------------------
void GameManager::StartGame() {
    ui().ShowStartScreenPanel();
    GenerateLevel();
}

int GameManager::WrapLevel(int level) {
    if (level >= 0 && level < kWrapFrom) return level;
    // 30 is the designed wrap to 12; a damaged value continues the same cycle.
    const int cycle = kWrapFrom - kWrapTo;  // 18 levels: zero-based 12 … 29
    // The second "+ cycle" turns a negative remainder positive, and long long keeps the
    // subtraction from overflowing near the smallest int. 30 gives 18 % 18 = 0, so 12; 47 gives
    // 17, so 29; -1 gives -13 + 18 = 5, so 17.
    const long long offset = ((static_cast<long long>(level) - kWrapTo) % cycle + cycle) % cycle;
    return kWrapTo + int(offset);
}

void GameManager::GenerateLevel() {
    const int saved = keys::Level.get();
    const int wrapped = WrapLevel(saved);
    // Reaching 30 is the regular end of the run and wraps silently; other values outside the range
    // are reported. The wrapped number is saved now because BuildLevelObject reads "Level" again.
    if (wrapped != saved) {
        if (saved != kWrapFrom)
            engine::report("saved \"Level\" " + std::to_string(saved) +
                           " is out of range (0 … 30); building \"" + kLevelPath +
                           std::to_string(wrapped + 1) + "\" instead");
        keys::Level.set(wrapped);
    }

    // Must come before the old holder is destroyed: Player hangs the camera under itself or its
    // body, and a camera still inside the old level would go down with it.
    ResetCamera();

    engine::World& w = world();
    // Destroyed at once, so the old level is gone before the new one is built.
    if (engine::GameObject* old = w.find(HolderName)) w.destroy_immediate(*old);
    engine::GameObject& holder = w.create(HolderName, &object());
    StageHolder = holder;

    engine::GameObject& built = BuildLevelObject();
    level = built;
    if (ui().far_bar_FG) ui().far_bar_FG->set_fill_amount(0.0f);
    built.set_parent(&holder, true);
    // The new level stands still until the next TapToPlay.
    isTap = false;
}

engine::GameObject& GameManager::BuildLevelObject() {
    engine::World& w = world();
    engine::Text* label = ui().levelText.get();
    // Test mode needs both the flag and a prefab; with levelDummy empty the saved level is built.
    if (isTest && levelDummy) {
        if (label) label->text = levelDummy->name + " Test";
        return w.instantiate(*levelDummy);
    }
    if (label) label->text = "LEVEL " + std::to_string(keys::ShownLevel());
    // "Level" is zero-based and the resources count from 1, so a saved 12 loads "Levels/Level 13".
    const std::string path = kLevelPath + std::to_string(keys::Level.get() + 1);
    // A missing or broken level file is reported once by the resource system;
    // play the first level instead, and if even that is missing an empty level,
    // so nothing crashes.
    engine::PrefabPtr prefab = engine::resources().load(path);
    if (!prefab) prefab = engine::resources().load(kFallbackLevel);
    if (!prefab) return w.create("EmptyLevel");  // the resource failed to load (logged)
    return w.instantiate(*prefab);
}

UIManager& GameManager::ui() {
    // Taken at start; a call that comes earlier (or after the manager was
    // replaced) looks it up.
    if (!uIManager) uIManager = &UIManager::Instance();
    return *uIManager;
}

void GameManager::ResetCamera() {
    engine::Camera* cam = world().main_camera();
    ENGINE_CHECK_OR_RETURN(cam, "GameManager: the runner scene has no main camera");
    engine::GameObject& o = cam->object();
    o.set_parent(nullptr, true);
    o.set_position(camPos);
    o.set_rotation(camRot);
    cam->field_of_view = camFOV;
}

// Does not advance the counters itself: "Level" must already point at the level to build.
void GameManager::NextLevel() {
    GenerateLevel();
    ui().ShowStartScreenPanel();
}

void GameManager::RestartGameAfterWin() {
    // Undoes the step made by AddProgressValue. The wrap waits for GenerateLevel, so after a win
    // on index 29 the saved 30 goes back to 29 and the same level returns.
    SubtractProgressValue();
    GenerateLevel();
    ui().ShowStartScreenPanel();
}

void GameManager::RestartGameAfterLose() {
    GenerateLevel();
    ui().ShowStartScreenPanel();
}

void GameManager::SkipLevel() {
    AddProgressValue();
    GenerateLevel();
    ui().ShowStartScreenPanel();
}

void GameManager::TapToPlay() {
    if (isTap) return;
    isTap = true;
    ui().ShowInGameScreen();
}

// Both counters move together, but GenerateLevel wraps only "Level". "Stage" keeps counting past
// 30, and Indicator relies on that for its numbers.
void GameManager::AddProgressValue() {
    keys::Level.add(1);
    keys::Stage.add(1);
}

void GameManager::SubtractProgressValue() {
    keys::Level.add(-1);
    keys::Stage.add(-1);
}

//------------------------------------------------------------------------------------------
// Queries and responses
//------------------------------------------------------------------------------------------
bool GameManager::IsPointerOverUIObject() const {
    return engine::ui().is_pointer_over_ui(world(), engine::input().pointer_position());
}

void GameManager::ResponseOnEvent(engine::Component* sender, const EventData& data) {
    const std::string from = sender ? sender->object().name() : std::string();
    engine::log_info("### : Response to Event : " + EventDataText(data) + " : Send by : " + from);
}
