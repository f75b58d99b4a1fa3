// Every level played to its finish line in the real runner scene: by a player who only
// follows the food (the nearest piece ahead, nothing further, seen a reaction time late), by
// the same player kept thin, by one who only holds the finger down (the lessons), and by the
// careful bot within a time bound.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "app/autoplay.h"
#include "app/food_follower.h"
#include "content/build_list.h"
#include "foundation/saved_keys.h"
#include "runner/edible.h"
#include "runner/game_manager.h"
#include "runner/obstacle.h"
#include "runner/player.h"
#include "support/test_engine.h"

namespace {

using testing_support::EngineTest;

struct Outcome {
    bool finished = false, died = false;
    int knockBacks = 0;
    int repeatedHits = 0;  // a wall hit again right after it threw the body back
    float seconds = 0.0f;  // from the level's start until its finish line
};

// Nothing but the finger held down: the tap to play, then a hold that never moves.
class Holder {
  public:
    explicit Holder(engine::Engine& eng) : eng_(eng) {}
    void before_frame() {
        GameManager* gm = eng_.world.find_component<GameManager>();
        if (!gm) return;
        if (!gm->isTap) {
            tapped_ = !tapped_;
            if (tapped_) {
                eng_.input.feed_down({270, 600});
            } else {
                eng_.input.feed_up();
            }
            held_ = false;
        } else if (!held_) {
            eng_.input.feed_down({270, 820});
            held_ = true;
        }
    }

  private:
    engine::Engine& eng_;
    bool tapped_ = false, held_ = false;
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
        const Obstacle* last_hit = nullptr;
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
            if (p->isCollided && !was_collided && !p->isPipe_1) {
                ++out.knockBacks;
                const Obstacle* hit = WallTouching(*p);
                if (hit && hit == last_hit) ++out.repeatedHits;
                last_hit = hit;
            }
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

    // The solid wall the body has just run into: the nearest one ahead across its x.
    static const Obstacle* WallTouching(Player& p) {
        const engine::Vec3 body = p.child->position();
        const Obstacle* best = nullptr;
        float best_dz = 2.0f;
        for (Obstacle* o : p.object().parent()->get_components_in_children<Obstacle>(true)) {
            auto* volume = o->get_component<engine::Collider>();
            if (!volume || o->obstacleType != ObstacleType::SolidWall) continue;
            const auto b = volume->world_bounds();
            if (body.x + 0.5f < b.min.x || body.x - 0.5f > b.max.x) continue;
            const float dz = std::fabs(b.min.z - body.z);
            if (dz < best_dz) best_dz = dz, best = o;
        }
        return best;
    }
};

// The follower sees the track a human's reaction time late (0.25 s) and knows nothing of
// walls: every level still leads it to the finish without running into a wall twice.
TEST_F(LevelPlayTest, APlayerWhoFollowsTheFoodFinishesEveryLevelHeavyOrThin) {
    for (bool thin : {false, true}) {
        for (int n = 1; n <= 30; ++n) {
            SCOPED_TRACE("level " + std::to_string(n) + (thin ? ", kept thin" : ""));
            app::FoodFollower follower(eng());
            const Outcome o = play(n, follower, 120.0f, thin);
            EXPECT_TRUE(o.finished)
                << (o.died ? "fell" : "did not arrive") << " after " << o.seconds << " s";
            EXPECT_EQ(o.repeatedHits, 0) << "knocked back by the same wall again";
            EXPECT_EQ(o.knockBacks, 0) << "the food led into a solid wall";
        }
    }
}

// The lessons trap nobody: holding the finger down and never steering finishes them.
TEST_F(LevelPlayTest, HoldingAloneFinishesTheLessonLevels) {
    for (int n = 1; n <= 3; ++n) {
        SCOPED_TRACE("level " + std::to_string(n));
        Holder holder(eng());
        const Outcome o = play(n, holder, 90.0f);
        EXPECT_TRUE(o.finished) << (o.died ? "fell" : "did not arrive");
        EXPECT_EQ(o.knockBacks, 0);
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
