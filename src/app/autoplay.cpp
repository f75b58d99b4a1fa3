#include "app/autoplay.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <utility>

#include "app/kept_find.h"
#include "economy/speed_meter.h"
#include "engine/det_math.h"
#include "foundation/pendulum.h"
#include "foundation/saved_keys.h"
#include "merge/level_control.h"
#include "runner/edible.h"
#include "runner/game_manager.h"
#include "runner/obstacle.h"
#include "runner/player.h"
#include "twerk/meter.h"
#include "twerk/twerk_character.h"
#include "twerk/twerk_controller.h"

namespace app {

namespace {

constexpr int kRunnerScene = 1;
constexpr int kBattleScene = 3;
constexpr int kMergeScene = 5;
constexpr float kUprightDegrees = 3.5f;        // the meter's best zone is about ±4°
constexpr engine::Vec2 kGrip{270.0f, 820.0f};  // where the finger rests while running
constexpr float kMaxDragPx = 14.0f;            // a careful finger: pixels per frame
constexpr float kBodyHalf = 0.45f;             // half the width of the character's volume
constexpr float kLookAhead = 14.0f;            // units of track read ahead
constexpr int kAimHoldFrames = 30;             // a finger's error stays for half a second
constexpr float kBeamLetGo = 10.0f;            // degrees the careful player lets it drift

float clampf(float v, float lo, float hi) {
    return std::max(lo, std::min(v, hi));
}

}  // namespace

std::string Autoplay::Finished::line() const {
    char weight_text[32];
    std::snprintf(weight_text, sizeof weight_text, "%g",
                  double(std::round(weight * 10.0f) / 10.0f));
    return "level " + std::to_string(level) + " (stage " + std::to_string(stage) + "): " + ending +
           ", weight " + weight_text + ", cash " + std::to_string(cash);
}

Autoplay::Autoplay(engine::Engine& engine) : Autoplay(engine, Options{}) {}

Autoplay::Autoplay(engine::Engine& engine, Options options)
    : engine_(engine),
      options_(std::move(options)),
      reactionFrames_(int(std::lround(options_.player.reaction * 60.0f))) {}

std::vector<std::string> Autoplay::take_finished_lines() {
    std::vector<std::string> out;
    out.swap(lines_);
    return out;
}

//------------------------------------------------------------------------------------------
// The frame
//------------------------------------------------------------------------------------------
void Autoplay::before_frame() {
    CountCash();
    if (releaseTap_) {
        engine_.input.feed_up();
        releaseTap_ = false;
        held_ = false;
        return;
    }
    if (wait_ > 0) {
        --wait_;
        return;
    }
    const int scene = engine_.scenes.active().index;
    if (scene != scene_) {
        scene_ = scene;
        tapToPlay_.reset();
        moThanks_.reset();
        claim2X_.reset();
        mainScreen_.reset();
        nextLevel_.reset();
        retryAfterLose_.reset();
        merge_.reset();
    }
    if (PlayStartup()) return;  // the policy and the consent form come before any mode
    if (scene != kRunnerScene) {
        if (held_) Release();
        player_.reset();
        if (scene == kBattleScene) return PlayBattle();
        if (scene == kMergeScene) return PlayMerge();
        // A hand-over ends its level when the other scene takes over.
        if (pending_) Emit(keys::Cash.get());
        return;
    }
    if (!player_) {
        if (Player* p = engine_.world.find_component<Player>()) {
            if (pending_) Emit(keys::Cash.get());  // the result was taken: a new level is built
            player_ = p;
            ScanLevel(*p);
        }
    }
    HandleResult();
    if (releaseTap_ || wait_ > 0) return;
    if (player_) PlayLevel(*player_);
}

//------------------------------------------------------------------------------------------
// Reading the level
//------------------------------------------------------------------------------------------
void Autoplay::ScanLevel(Player& player) {
    things_.clear();
    ended_ = false;
    balanceMode_ = 0;
    claimFrames_ = 0;
    aims_.clear();
    beamWait_ = -1;
    beamLetGo_ = kBeamLetGo + float(dice_.uniform()) * options_.player.beamSlack;
    wasCollided_ = false;
    // Shown one-based; a saved level at the 32-bit limit stays there rather than wrapping.
    level_ = int(std::min<std::int64_t>(std::int64_t(keys::Level.get()) + 1, INT32_MAX));
    stage_ = keys::ShownLevel();
    levelStart_ = engine_.time.time;
    engine::GameObject* level = player.object().parent();
    if (!level) level = &player.object();
    auto add = [&](Thing::Kind kind, engine::Collider* volume, float value, std::string line) {
        if (!volume) return;
        const auto b = volume->world_bounds();
        things_.push_back(
            {kind, volume, b.min.x, b.max.x, b.min.z, b.max.z, value, std::move(line)});
    };
    for (Edible* e : level->get_components_in_children<Edible>(true))
        if (!dice_.chance(options_.player.missFood))
            add(Thing::Kind::Food, e->get_component<engine::Collider>(), e->fatValue, {});
    for (Obstacle* o : level->get_components_in_children<Obstacle>(true)) {
        const bool solid = o->obstacleType == ObstacleType::SolidWall;
        add(solid ? Thing::Kind::Solid : Thing::Kind::Breakable,
            o->get_component<engine::Collider>(), o->fatValue, {});
    }
    for (engine::Collider* c : level->get_components_in_children<engine::Collider>(true)) {
        const std::string& tag = c->object().tag();
        if (tag == "Finish" || tag == "Finish_2" || tag == "Finish_3")
            add(Thing::Kind::Finish, c, 0.0f, tag);
    }
    // Stable: things side by side keep the level's order, the same with every C++ library
    // (std::sort may order equal ones differently from one library to another).
    std::stable_sort(things_.begin(), things_.end(),
                     [](const Thing& a, const Thing& b) { return a.z0 < b.z0; });
}

//------------------------------------------------------------------------------------------
// Playing
//------------------------------------------------------------------------------------------
void Autoplay::PlayLevel(Player& player) {
    GameManager* gm = player.gameManager.get();
    if (!gm) return;  // not started yet
    if (!gm->isTap) {
        if (engine::GameObject* tap = FindUi(tapToPlay_, "TapToPlay")) {
            if (held_)
                Release();
            else
                Tap(*tap);
        }
        return;
    }
    if (!ended_) {
        if (player.isDeath) {
            Finish("death", player.fatValue);
        } else if (player.isFly) {
            Finish("rocket", player.fatValue);
        } else {
            for (const Thing& t : things_)
                if (t.kind == Thing::Kind::Finish && t.volume && !t.volume->enabled())
                    Finish(t.line == "Finish_3" ? "merge" : "battle", player.fatValue);
        }
    }
    if (ended_) {
        // A hand-over keeps the character running until the scene changes; the others stand.
        if (current_.ending == "battle" || current_.ending == "merge") {
            if (!held_) Hold(kGrip);
        } else if (held_) {
            Release();
        }
        return;
    }
    if (player.isCollided && !wasCollided_ && !player.isPipe_1) ++knockBacks_;
    wasCollided_ = player.isCollided;
    if (!held_) {
        Hold(kGrip);
        return;
    }
    Steer(player);
}

void Autoplay::Steer(Player& player) {
    // A stopped character neither runs nor steers: wait (a finished level ends the run before).
    const RunnerMode mode = player.Mode();
    if (mode.phase == RunnerMode::Phase::Stopped || mode.phase == RunnerMode::Phase::Ended ||
        !player.child)
        return;
    const float body_x = player.child->local_position().x;
    const float body_z = player.object().position().z;
    if (mode.track == RunnerMode::Track::Beam) {
        Drag(BalanceDrag(player));
        return;
    }
    LookAhead(body_z);
    if (mode.track == RunnerMode::Track::Tube) {
        const float lane = Aim(LaneTarget(player));
        Drag(clampf((lane - player.pipe2XVal) / Player::kSteerPerPixel, -kMaxDragPx * 3,
                    kMaxDragPx * 3));
        return;
    }
    // A finger that has wandered to the screen's edge lets go and grips again in the middle,
    // when no solid wall is near.
    if (finger_.x < 40.0f || finger_.x > 500.0f) {
        bool wall_near = false;
        for (const Near& t : near_)
            if (t.kind == Thing::Kind::Solid && t.dz < 5.0f) wall_near = true;
        if (!wall_near) {
            Release();
            return;
        }
    }
    const float target = Aim(NormalTarget(player, body_x));
    Drag(clampf((target - body_x) / Player::kSteerPerPixel, -kMaxDragPx, kMaxDragPx));
}

// The live things within sight ahead of the body, nearest first.
void Autoplay::LookAhead(float body_z) {
    near_.clear();
    const float front = body_z + kBodyHalf;
    for (const Thing& t : things_) {
        if (t.z0 > front + kLookAhead) break;
        if (t.z1 < body_z - kBodyHalf || t.kind == Thing::Kind::Finish) continue;
        if (!t.volume || !t.volume->active_and_enabled()) continue;
        near_.push_back({t.kind, t.x0, t.x1, std::max(0.0f, t.z0 - front), t.value});
    }
}

// The best place across the track for what lies ahead: food that adds weight draws the body,
// food that takes it and walls push it away; nearer things count more, and of the solid walls
// in the way the nearest one counts.
float Autoplay::NormalTarget(Player& player, float body_x) const {
    float lo = player.leftRightMin, hi = player.leftRightMax;
    if (const RunnerMode::Track track = player.Mode().track; track == RunnerMode::Track::RightHalf)
        lo = 1.0f;
    else if (track == RunnerMode::Track::LeftHalf)
        hi = -1.0f;
    const float speed = std::max(player.movingSpeed, 0.1f);
    const float lateral = kMaxDragPx * Player::kSteerPerPixel * 60.0f;  // units per second
    float best = clampf(body_x, lo, hi), best_score = -std::numeric_limits<float>::infinity();
    for (float x = lo; x <= hi + 1e-3f; x += 0.1f) {
        float score = -0.3f * std::fabs(x - body_x);
        const float arrive =
            std::fabs(x - body_x) / lateral * speed;  // track covered getting there
        const float path0 = std::min(x, body_x) - kBodyHalf,
                    path1 = std::max(x, body_x) + kBodyHalf;
        float wall = 0.0f;
        for (const Near& t : near_) {
            const float w = 1.0f / (1.0f + t.dz * 0.25f);
            switch (t.kind) {
                case Thing::Kind::Food: {
                    const bool good = t.value > 0.0f;
                    // To eat, overlap well; to avoid, keep clear with room to spare.
                    const float m = good ? -0.2f : 0.15f;
                    if (x + kBodyHalf + m <= t.x0 || x - kBodyHalf - m >= t.x1) break;
                    if (good && arrive > t.dz + 0.5f) break;  // cannot get there in time
                    score += good ? t.value * w : -(std::fabs(t.value) + 3.0f) * w;
                    break;
                }
                case Thing::Kind::Solid:
                    // Sliding across a wall that is right ahead runs into it.
                    if (t.dz < arrive + 0.3f && path1 + 0.1f > t.x0 && path0 - 0.1f < t.x1)
                        wall = std::max(wall, 4000.0f);
                    if (x + kBodyHalf + 0.15f <= t.x0 || x - kBodyHalf - 0.15f >= t.x1) break;
                    wall = std::max(wall, 1000.0f + 1000.0f / (1.0f + t.dz));
                    break;
                case Thing::Kind::Breakable:
                    if (x + kBodyHalf <= t.x0 || x - kBodyHalf >= t.x1) break;
                    score -= t.value * w;
                    break;
                case Thing::Kind::Finish:
                    break;
            }
        }
        score -= wall;
        if (score > best_score + 1e-4f) {
            best_score = score;
            best = x;
        }
    }
    return best;
}

// The tube's lane to be in: the one whose next solid wall is farthest, with the most food,
// reached without crossing the middle lane while it is blocked right there.
float Autoplay::LaneTarget(Player& player) const {
    const float current = Player::GetNearestPipeLocation(player.pipe2XVal);
    auto overlaps = [](const Near& t, float lane) {
        return lane + kBodyHalf > t.x0 && lane - kBodyHalf < t.x1;
    };
    bool middle_blocked = false;
    for (const Near& t : near_)
        if (t.kind == Thing::Kind::Solid && t.dz < 1.0f && overlaps(t, 0.0f)) middle_blocked = true;
    float best = current, best_score = -std::numeric_limits<float>::infinity();
    for (float lane : {-2.0f, 0.0f, 2.0f}) {
        float score = -0.2f * std::fabs(lane - current);
        float wall = 0.0f;
        for (const Near& t : near_) {
            if (!overlaps(t, lane)) continue;
            if (t.kind == Thing::Kind::Solid)
                wall = std::max(wall, 1000.0f + 1000.0f / (1.0f + t.dz));
            if (t.kind == Thing::Kind::Breakable) score -= t.value;
            if (t.kind == Thing::Kind::Food) score += t.value > 0 ? t.value : -(3.0f - t.value);
        }
        score -= wall;
        if (std::fabs(lane - current) > 2.5f && middle_blocked) score -= 5000.0f;
        if (score > best_score + 1e-4f) {
            best_score = score;
            best = lane;
        }
    }
    return best;
}

// The place the model's finger goes for: what it wanted a reaction time ago, off by its
// error (a new one every half second).
float Autoplay::Aim(float target) {
    aims_.push_back(target);
    while (int(aims_.size()) > reactionFrames_ + 1) aims_.pop_front();
    const float error = options_.player.steerError;
    if (error <= 0.0f) return aims_.front();
    if (aimHold_-- <= 0) {
        aimError_ = dice_.spread(error);
        aimHold_ = kAimHoldFrames;
    }
    return aims_.front() + aimError_;
}

// On the beam the angle drifts away from 0 by 15°/s; let it drift to ±10°, then push it
// back past 0 to ∓4° over a few frames, so the finger swings to and fro on the screen.
// A weaker player lets it drift further (its beam slack) and pushes a reaction time late.
float Autoplay::BalanceDrag(Player& player) {
    const float a = player.pipeRotationValue;
    if (balanceMode_ == 0) {
        if (a <= -beamLetGo_) balanceMode_ = 1;
        if (a >= beamLetGo_) balanceMode_ = -1;
        if (balanceMode_ != 0) beamWait_ = reactionFrames_;
    }
    if (balanceMode_ == 0) return 0.0f;
    if (beamWait_ > 0) {
        --beamWait_;
        return 0.0f;
    }
    const float goal = balanceMode_ > 0 ? 4.0f : -4.0f;
    if ((balanceMode_ > 0 && a >= goal) || (balanceMode_ < 0 && a <= goal)) {
        balanceMode_ = 0;
        beamLetGo_ = kBeamLetGo + float(dice_.uniform()) * options_.player.beamSlack;
        return 0.0f;
    }
    // The drift of the coming frame is added after the drag; aim a little beyond.
    const float wanted = goal - a + (balanceMode_ > 0 ? 0.3f : -0.3f);
    return clampf(wanted / Player::kBalancePerPixel, -30.0f, 30.0f);
}

//------------------------------------------------------------------------------------------
// The twerk battle
//------------------------------------------------------------------------------------------
void Autoplay::PlayBattle() {
    TwerkController* battle = kept_find(engine_.world, battle_);
    if (!battle) return;
    if (pending_ && (battle->isWin || battle->isDeath))
        current_.ending = battle->isWin ? "battle won" : "battle lost";
    if (pending_ && current_.enemyPower == 0 && battle->enemy && battle->player) {
        current_.enemyPower = battle->enemy->exactTotalPower;
        current_.playerPower = battle->player->exactTotalPower;
    }
    HandleResult();
    if (releaseTap_ || wait_ > 0 || !battle->isOurTurn) return;
    Meter& meter = Meter::Instance();
    if (!meter.pointer || !meter.pendulum) return;
    if (!battleAim_) {
        // Within the swing, so that the pointer comes by the aim.
        const float swing = 2.0f *
                            engine::det::asin(std::clamp(meter.pendulum->rightAngle, 0.0f, 1.0f)) *
                            180.0f / 3.14159265f;
        const float reach = std::max(0.0f, swing - 2.0f * kUprightDegrees);
        battleAim_ = std::clamp(dice_.spread(options_.player.battleError), -reach, reach);
    }
    // The tap is read after this frame's physics step has turned the pointer once more.
    const float z = std::clamp(meter.pointer->object().rotation().z, -1.0f, 1.0f);
    const float degrees = 2.0f * engine::det::asin(z) * 180.0f / 3.14159265f;
    const float velocity = meter.pendulum->rb2d ? meter.pendulum->rb2d->angular_velocity : 0.0f;
    const float next = degrees + velocity * engine_.time.delta;
    if (std::fabs(next - *battleAim_) < kUprightDegrees) {
        TapAt({270.0f, 560.0f});
        battleAim_.reset();  // each turn aims anew
    }
}

//------------------------------------------------------------------------------------------
// Endings and result panels
//------------------------------------------------------------------------------------------
void Autoplay::Finish(const std::string& ending, float weight) {
    ended_ = true;
    pending_ = true;
    current_ = Finished{};
    current_.level = level_;
    current_.stage = stage_;
    current_.ending = ending;
    current_.weight = weight;
    current_.knockBacks = knockBacks_;
    current_.player = options_.player.name;
    knockBacks_ = 0;
}

// The merge board is MergeBot's; the level's line gets the outcome, both sides' hit points
// at the fight's start and the declined reward's multiplier.
void Autoplay::PlayMerge() {
    const auto outcome = merge_.before_frame();
    if (!pending_) return;
    if (outcome) {
        current_.ending = *outcome;
        if (const auto* lc = engine_.world.find_component<LevelControl>()) {
            current_.enemyPower = float(lc->enemyXPTotal);
            current_.playerPower = float(lc->playerXPTotal);
        }
    }
    if (const auto multiplier = merge_.take_decline(); multiplier && current_.choice.empty()) {
        current_.choice = "decline";
        current_.multiplier = *multiplier;
    }
}

// What the reward meter showed when the bot took its choice: the zone's "x" + multiplier.
void Autoplay::NoteChoice(const char* choice) {
    if (!pending_ || !current_.choice.empty()) return;
    current_.choice = choice;
    if (SpeedMeter::HasInstance()) {
        const SpeedMeter& meter = SpeedMeter::Instance();
        if (meter.multiplierText && meter.multiplierText->text.size() > 1)
            current_.multiplier = std::atoi(meter.multiplierText->text.c_str() + 1);
    }
}

// Cash gained and spent between two results, from the saved cash frame by frame.
void Autoplay::CountCash() {
    const int cash = keys::Cash.get();
    if (cashSeen_ >= 0) {
        if (cash > cashSeen_) earned_ += cash - cashSeen_;
        if (cash < cashSeen_) spent_ += cashSeen_ - cash;
    }
    cashSeen_ = cash;
}

void Autoplay::Emit(int cash) {
    pending_ = false;
    current_.cash = cash;
    current_.earned = std::exchange(earned_, 0);
    current_.spent = std::exchange(spent_, 0);
    current_.seconds = engine_.time.time - levelStart_;
    finished_.push_back(current_);
    lines_.push_back(current_.line());
    if (callback_) callback_(current_);
}

void Autoplay::HandleResult() {
    engine::GameObject* screen = FindUi(mainScreen_, "mainScreen");
    if (!screen || !screen->active_in_hierarchy()) {
        claimFrames_ = 0;
        rewardDecided_ = false;
        // The runner's result panels offer the way on once the reward is taken: the next
        // level after a win, the same level again after a loss.
        if (engine_.scenes.active().index != kRunnerScene) return;
        engine::GameObject* on = FindUi(nextLevel_, "NextLevel");
        if (!on) on = FindUi(retryAfterLose_, "RestartGameAfterLose");
        if (on) {
            if (held_) return Release();
            Tap(*on);
        }
        return;
    }
    if (held_) {
        Release();
        return;
    }
    if (PlayRewardScreen()) return;  // claiming, or watching the ad (autoplay_claim.cpp)
    if (engine::GameObject* no = FindUi(moThanks_, "MoThanks")) {
        NoteChoice("decline");
        Tap(*no);
    }
}

//------------------------------------------------------------------------------------------
// The finger
//------------------------------------------------------------------------------------------
void Autoplay::Hold(engine::Vec2 at) {
    finger_ = at;
    engine_.input.feed_down(at);
    held_ = true;
}

void Autoplay::Drag(float dx) {
    if (dx == 0.0f) return;
    finger_.x += dx;
    engine_.input.feed_move(finger_);
}

void Autoplay::Release() {
    engine_.input.feed_up();
    held_ = false;
}

void Autoplay::Tap(engine::GameObject& button) {
    auto* rect = button.get_component<engine::RectTransform>();
    if (!rect) return;
    TapAt(rect->screen_rect(engine_.ui.screen_size).center());
}

void Autoplay::TapAt(engine::Vec2 at) {
    engine_.input.feed_down(at);
    releaseTap_ = true;
    wait_ = 2;
}

// A screen element of the current scene by name, found once per scene; nullptr unless shown.
engine::GameObject* Autoplay::FindUi(engine::ObjectRef& cache, const char* name) {
    if (!cache) {
        for (engine::GameObject* root : engine_.world.roots()) {
            if (root->name() == name) {
                cache = root;
                break;
            }
            if (engine::GameObject* o = root->find_descendant(name)) {
                cache = o;
                break;
            }
        }
    }
    engine::GameObject* o = cache.get();
    return o && o->active_in_hierarchy() ? o : nullptr;
}

}  // namespace app
