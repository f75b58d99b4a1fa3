// Every level played to its finish line in the real runner scene: by a player who only
// follows the food (the nearest piece ahead, nothing further), by the same player kept thin,
// and by the careful bot within a time bound.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "app/autoplay.h"
#include "content/build_list.h"
#include "foundation/saved_keys.h"
#include "runner/edible.h"
#include "runner/game_manager.h"
#include "runner/player.h"
#include "support/test_engine.h"

namespace {

using testing_support::EngineTest;

// A first-time player: holds the finger down, drags towards the nearest food ahead that adds
// weight (food or gate), balances on the beam by leaning against the tilt, and in the tube
// slides to the food's lane. It never looks at walls nor past the next piece of food.
class FoodFollower {
  public:
    explicit FoodFollower(engine::Engine& eng) : eng_(eng) {}

    void before_frame() {
        Player* p = eng_.world.find_component<Player>();
        GameManager* gm = eng_.world.find_component<GameManager>();
        if (!p || !gm || !p->child) return;
        if (!gm->isTap) {
            if (held_) return Release();
            tapped_ = !tapped_;
            if (tapped_) {
                eng_.input.feed_down({270, 600});  // the start panel's tap area
            } else {
                eng_.input.feed_up();
            }
            return;
        }
        if (!held_) {
            finger_ = {270, 820};
            eng_.input.feed_down(finger_);
            held_ = true;
            return;
        }
        if (p->isCollided || p->isFly) return;
        if (p->isPipe_1) {
            // Lean against the tilt: the angle moves by -0.1 degrees a pixel.
            Drag(std::clamp(p->pipeRotationValue * 4.0f, -20.0f, 20.0f));
            return;
        }
        const float x = p->isPipe_2 ? p->pipe2XVal : p->child->local_position().x;
        const float target = NextFoodX(*p, x);
        Drag(std::clamp((target - x) / Player::kSteerPerPixel, -kDragPx, kDragPx));
    }

  private:
    static constexpr float kDragPx = 10.0f;  // a finger's pace: 12 units of steering a second

    float NextFoodX(Player& p, float x) {
        if (player_.get() != &p) {  // a new level: note its food once
            player_ = &p;
            food_.clear();
            engine::GameObject* level = p.object().parent();
            for (Edible* e : level->get_components_in_children<Edible>(true))
                if (e->fatValue > 0.0f) food_.emplace_back(e->get_component<engine::Collider>());
        }
        const float front = p.object().position().z + 0.45f;
        float best_z = std::numeric_limits<float>::infinity(), best_x = x;
        for (const engine::Ref<engine::Collider>& volume : food_) {
            if (!volume || !volume->active_and_enabled()) continue;
            const auto b = volume->world_bounds();
            if (b.max.z < front) continue;  // behind the body's front: gone by
            const float cx = (b.min.x + b.max.x) * 0.5f;
            if (b.min.z < best_z - 0.01f ||
                (b.min.z < best_z + 0.01f && std::fabs(cx - x) < std::fabs(best_x - x))) {
                best_z = b.min.z;
                best_x = cx;
            }
        }
        return best_x;
    }
    void Drag(float dx) {
        if (dx == 0.0f) return;
        finger_.x += dx;
        eng_.input.feed_move(finger_);
    }
    void Release() {
        eng_.input.feed_up();
        held_ = false;
    }

    engine::Engine& eng_;
    engine::Ref<Player> player_;
    std::vector<engine::Ref<engine::Collider>> food_;
    bool held_ = false, tapped_ = false;
    engine::Vec2 finger_{270, 820};
};

struct Outcome {
    bool finished = false, died = false;
    int knockBacks = 0;
    float seconds = 0.0f;  // from the level's start until its finish line
};

class LevelPlayTest : public EngineTest {
  protected:
    // Plays level `n` (1-based) from a fresh runner scene with `drive` feeding the input
    // before every frame, for at most `limit` seconds; `thin` keeps the weight at 0.
    template <class Driver>
    Outcome play(int n, Driver& drive, float limit, bool thin = false) {
        keys::Level.set(n - 1);
        keys::Stage.set(n - 1);
        content::RegisterBuildList(eng(), TT_DATA_DIR);
        eng().scenes.load_now(world(), content::kRunnerScene);
        Outcome out;
        bool was_collided = false;
        engine::Ref<Player> p;
        std::vector<engine::Ref<engine::Collider>> finishes;
        for (int i = 0; i < int(limit * 60.0f); ++i) {
            drive.before_frame();
            frames(1);
            if (!p) {
                p = world().find_component<Player>();
                if (!p) continue;
                for (auto* c :
                     p->object().parent()->get_components_in_children<engine::Collider>(true))
                    if (c->object().tag().rfind("Finish_", 0) == 0) finishes.emplace_back(c);
            }
            if (thin && p->fatValue > 0.0f) p->ChangeFatValue(-p->fatValue);
            if (p->isCollided && !was_collided && !p->isPipe_1) ++out.knockBacks;
            was_collided = p->isCollided;
            out.seconds = float(i + 1) / 60.0f;
            if (p->isDeath) {
                out.died = true;
                return out;
            }
            const bool handed_over = std::any_of(finishes.begin(), finishes.end(),
                                                 [](auto& c) { return c && !c->enabled(); });
            if (p->isFly || handed_over) {
                out.finished = true;
                return out;
            }
        }
        return out;
    }
};

TEST_F(LevelPlayTest, APlayerWhoFollowsTheFoodFinishesEveryLevelHeavyOrThin) {
    for (bool thin : {false, true}) {
        for (int n = 1; n <= 30; ++n) {
            SCOPED_TRACE("level " + std::to_string(n) + (thin ? ", kept thin" : ""));
            FoodFollower follower(eng());
            const Outcome o = play(n, follower, 120.0f, thin);
            EXPECT_TRUE(o.finished)
                << (o.died ? "fell" : "did not arrive") << " after " << o.seconds << " s";
            EXPECT_EQ(o.knockBacks, 0) << "the food led into a solid wall";
        }
    }
}

TEST_F(LevelPlayTest, TheBotFinishesEveryLevelWithinItsTimeBound) {
    for (int n = 1; n <= 30; ++n) {
        SCOPED_TRACE("level " + std::to_string(n));
        app::Autoplay bot(eng());
        const Outcome o = play(n, bot, 90.0f);
        EXPECT_TRUE(o.finished) << (o.died ? "fell" : "did not arrive");
        EXPECT_EQ(o.knockBacks, 0);
        EXPECT_LT(o.seconds, 75.0f) << "about a minute at most";
        if (n <= 5) {
            EXPECT_LT(o.seconds, 30.0f) << "the first session's levels are short";
        }
    }
}

}  // namespace
