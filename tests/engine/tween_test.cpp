// Tweens and sequences: end values, timing, eases, settings, callbacks and killing.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "support/test_engine.h"

namespace {

using namespace engine;

// A 1 s tween takes eight of these ticks, 0.5 s takes four and 0.25 s takes two. The tick counts
// and the mid-run values expected below are worked out from this step, so changing it means
// working them out again.
constexpr float kTweenTick = 0.125f;  // exact in binary, so durations end on a known frame

// For values that come out of interpolation or addition, where a rounding error is acceptable.
// Where a tween must store its target itself, the tests compare with EXPECT_EQ instead.
void expect_vec(Vec3 actual, Vec3 expected, float tolerance = 1e-4f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

class TweenTest : public testing_support::EngineTest {
  protected:
    // The body runs after the member initialisers below, so object and camera already exist here.
    // Start values that differ per axis let a test notice a tween that writes an axis it should
    // leave alone.
    TweenTest() {
        eng().tweens.reserve(64, 16);
        object.set_position(Vec3(1, 2, 3));
        camera.field_of_view = 60.0f;
    }
    void ticks(int n) { frames(n, kTweenTick); }

    // These references are bound in declaration order, after the base fixture is built. panel has
    // to stay above image and rect, because both are added to it.
    GameObject& object = world().create("object");
    Camera& camera = world().create("camera").add_component<Camera>();
    GameObject& panel = world().create("panel");
    Image& image = panel.add_component<Image>();
    RectTransform& rect = panel.add_component<RectTransform>();
};

//------------------------------------------------------------------------------------------
// End values
//------------------------------------------------------------------------------------------
TEST_F(TweenTest, EachKindEndsExactlyOnItsTarget) {
    // make is a function rather than a ready handle so that each tween starts inside the loop,
    // after the position reset, and not while the table is being built.
    struct Case {
        const char* name;
        std::function<TweenHandle()> make;
        std::function<void()> check;
    };
    // Every case lasts 1 s, which lets the loop use one tick count for all. The checks want exact
    // equality, so the last step has to land on the target and not merely near it; rotation is
    // compared by angle, within 0.1.
    const std::vector<Case> cases = {
        {"move", [this] { return tween::move(object, Vec3(4, 5, 6), 1.0f); },
         [this] { EXPECT_EQ(object.position(), Vec3(4, 5, 6)); }},
        {"local move y keeps x and z", [this] { return tween::local_move_y(object, -7.0f, 1.0f); },
         [this] { EXPECT_EQ(object.local_position(), Vec3(1, -7, 3)); }},
        {"jump", [this] { return tween::jump(object, Vec3(9, 0, 9), 2.0f, 3, 1.0f); },
         [this] { EXPECT_EQ(object.position(), Vec3(9, 0, 9)); }},
        {"scale", [this] { return tween::scale(object, Vec3(2, 3, 4), 1.0f); },
         [this] { EXPECT_EQ(object.local_scale(), Vec3(2, 3, 4)); }},
        {"rotate", [this] { return tween::rotate(object, euler(0, 120, 0), 1.0f); },
         [this] { EXPECT_LT(angle_between(object.rotation(), euler(0, 120, 0)), 0.1f); }},
        {"field of view", [this] { return tween::field_of_view(camera, 40.0f, 1.0f); },
         [this] { EXPECT_EQ(camera.field_of_view, 40.0f); }},
        {"fill", [this] { return tween::fill(image, 0.25f, 1.0f); },
         [this] { EXPECT_EQ(image.fill_amount(), 0.25f); }},
        {"anchored move", [this] { return tween::anchored_move(rect, Vec2(30, -40), 1.0f); },
         [this] { EXPECT_EQ(rect.anchored_position, Vec2(30, -40)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one object and several of them move it. Without this reset the local
        // move would not end with x = 1 and z = 3 as its check expects.
        object.set_position(Vec3(1, 2, 3));
        const TweenHandle h = c.make();
        // Seven ticks make 0.875 s, so the tween must still be running; the eighth reaches 1 s and
        // must end it in that same frame.
        ticks(7);
        EXPECT_TRUE(h.active()) << "ended early";
        ticks(1);
        EXPECT_FALSE(h.active());
        c.check();
    }
}

TEST_F(TweenTest, JumpHopsToItsHeightAndLandsBetweenHops) {
    object.set_position(Vec3(0));
    // Linear ease makes x equal 8 * t, so 0.25 s gives x = 2. The default ease would already be at
    // 0.4375 of the way there, x = 3.5, and the apexes would not fall on sampled frames.
    tween::jump(object, Vec3(8, 0, 0), 3.0f, 2, 1.0f).set_ease(Ease::Linear);
    std::vector<Vec3> path;
    for (int i = 0; i < 8; ++i) {
        ticks(1);
        // Sampled after the tick, so path[i] holds the position at (i + 1) * 0.125 s.
        path.push_back(object.position());
    }
    expect_vec(path[1], Vec3(2, 3, 0));  // t = 0.25: first apex
    expect_vec(path[3], Vec3(4, 0, 0));  // t = 0.5: landing
    expect_vec(path[5], Vec3(6, 3, 0));  // t = 0.75: second apex
    for (Vec3 p : path) EXPECT_LE(p.y, 3.0f + 1e-4f);
}

TEST_F(TweenTest, RotationTakesTheShortWay) {
    object.set_rotation(euler(0, 20, 0));
    // From 20 to 340 degrees is 40 degrees backwards or 320 forwards. Halfway along the short way
    // is 0, the identity; halfway along the long way is 180.
    tween::rotate(object, euler(0, 340, 0), 1.0f).set_ease(Ease::Linear);
    ticks(4);
    EXPECT_LT(angle_between(object.rotation(), kIdentity), 0.1f);  // through 0, not 180
}

TEST_F(TweenTest, OneAxisMovesLeaveTheOtherAxesToOtherTweens) {
    tween::move_x(object, 10.0f, 1.0f);
    // The z move ends at tick 4 while the x move runs on to tick 8. If the x move wrote a whole
    // position from its own start, z would be pulled back from -10; y must stay at 2 throughout.
    tween::move_z(object, -10.0f, 0.5f);
    ticks(8);
    EXPECT_EQ(object.position(), Vec3(10, 2, -10));
}

//------------------------------------------------------------------------------------------
// Timing and settings
//------------------------------------------------------------------------------------------
TEST_F(TweenTest, SpeedBasedDurationIsDistanceOverSpeed) {
    struct Case {
        const char* name;
        std::function<TweenHandle()> make;
        int ticks;  // frames until it has ended
    };
    // With set_speed_based the last argument of make is a speed, not a duration. Frames are the
    // duration over 0.125, rounded up: 2.5 s is 20, and 1.8 s is 14.4, so 15. For the relative
    // move the distance is the offset 3 itself; measuring from x = 1 to 3 would give 1 s and end
    // after 8 frames.
    const std::vector<Case> cases = {
        {"10 units at 4 per second: 2.5 s",
         [this] { return tween::move(object, Vec3(1, 2, 13), 4.0f); }, 20},
        {"90 degrees at 50 per second: 1.8 s",
         [this] { return tween::rotate(object, euler(0, 90, 0), 50.0f); }, 15},
        {"relative one-axis move of 3 at 2 per second: 1.5 s",
         [this] { return tween::move_x(object, 3.0f, 2.0f).set_relative(); }, 12},
        {"no distance ends on its first frame",
         [this] { return tween::move(object, object.position(), 4.0f); }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Must come before make: the distances are measured from this pose, and the last case
        // reads the current position as its target.
        object.set_position(Vec3(1, 2, 3));
        object.set_rotation(kIdentity);
        int done = 0;
        TweenHandle h = c.make().set_speed_based().on_complete([&] { ++done; });
        // For the case without distance this is zero frames, so the check after it also shows that
        // setting up the tween does not complete it on the spot.
        ticks(c.ticks - 1);
        EXPECT_EQ(done, 0) << "ended early";
        ticks(1);
        EXPECT_EQ(done, 1);
        EXPECT_FALSE(h.active());
    }
}

TEST_F(TweenTest, RelativeEndIsAnOffsetFromTheStart) {
    object.set_rotation(euler(0, 30, 0));
    camera.field_of_view = 50.0f;
    image.set_fill_amount(0.5f);
    rect.anchored_position = Vec2(10, 10);
    // Each end is start plus offset: position (1, 2, 3) + (1, 1, 1), rotation 30 + 45 = 75
    // degrees, field of view 50 - 20 = 30, fill 0.5 + 0.25 = 0.75, anchor (10 + 5, 10 - 5).
    tween::move(object, Vec3(1, 1, 1), 1.0f).set_relative();
    tween::rotate(object, euler(0, 45, 0), 1.0f).set_relative();
    tween::field_of_view(camera, -20.0f, 1.0f).set_relative();
    tween::fill(image, 0.25f, 1.0f).set_relative();
    tween::anchored_move(rect, Vec2(5, -5), 1.0f).set_relative();
    ticks(8);
    expect_vec(object.position(), Vec3(2, 3, 4));
    EXPECT_LT(angle_between(object.rotation(), euler(0, 75, 0)), 0.1f);
    EXPECT_EQ(camera.field_of_view, 30.0f);
    EXPECT_EQ(image.fill_amount(), 0.75f);
    EXPECT_EQ(rect.anchored_position, Vec2(15, 5));
}

TEST_F(TweenTest, StartValueIsTakenWhenTheDelayEnds) {
    tween::move_x(object, 10.0f, 1.0f).set_delay(0.5f).set_ease(Ease::Linear);
    ticks(2);
    EXPECT_EQ(object.position().x, 1.0f) << "moved during its delay";
    // Moved halfway through the delay, so the run goes from 4 to 10 and its middle is 7. A start
    // value taken at creation would give 1 + 9 * 0.5 = 5.5.
    object.set_position(Vec3(4, 2, 3));
    ticks(2 + 4);  // the rest of the delay, then half the run
    EXPECT_FLOAT_EQ(object.position().x, 7.0f);
}

TEST_F(TweenTest, EaseShapesTheMiddleOfTheRun) {
    float linear = -1.0f, out_quad = -1.0f;
    tween::value(nullptr, 0.0f, 1.0f, 1.0f, [&](float v) { linear = v; }).set_ease(Ease::Linear);
    tween::value(nullptr, 0.0f, 1.0f, 1.0f, [&](float v) { out_quad = v; });  // the default
    // Four ticks put both tweens at t = 0.5, where linear gives 0.5 and the quadratic ease-out
    // gives 1 - 0.5 * 0.5 = 0.75.
    ticks(4);
    EXPECT_FLOAT_EQ(linear, 0.5f);
    EXPECT_FLOAT_EQ(out_quad, 0.75f);

    // Each of these eases has to map 0 to 0 and 1 to 1, even the one that overshoots in between;
    // otherwise a tween would jump at its start or its end.
    for (Ease e : {Ease::Linear, Ease::OutQuad, Ease::InQuad, Ease::InOutQuad, Ease::OutCubic,
                   Ease::InOutSine, Ease::OutBack}) {
        EXPECT_NEAR(apply_ease(e, 0.0f), 0.0f, 1e-6f) << int(e);
        EXPECT_NEAR(apply_ease(e, 1.0f), 1.0f, 1e-6f) << int(e);
    }
    EXPECT_FLOAT_EQ(apply_ease(Ease::InOutQuad, 0.25f), 0.125f);
    EXPECT_GT(apply_ease(Ease::OutBack, 0.8f), 1.0f);  // overshoots
}

TEST_F(TweenTest, RealTimeTweenRunsWhileGameTimeIsStopped) {
    // Game time stands still, so the second tween stays at its start of 0 while the real-time one
    // completes its full second in eight ticks.
    eng().time.time_scale = 0.0f;
    GameObject& other = world().create("other");
    tween::local_move_x(object, 5.0f, 1.0f).set_real_time();
    tween::local_move_x(other, 5.0f, 1.0f);
    ticks(8);
    EXPECT_EQ(object.local_position().x, 5.0f);
    EXPECT_EQ(other.local_position().x, 0.0f);
}

TEST_F(TweenTest, LoopsRestartFromTheStartAndCompleteOnce) {
    int done = 0;
    tween::local_move_x(object, 5.0f, 0.5f).set_ease(Ease::Linear).set_loops(3).on_complete([&] {
        ++done;
    });
    // Five ticks are 0.625 s, a quarter into the second loop. Each loop starts again from x = 1,
    // which gives 1 + 4 * 0.25 = 2. Three loops last 12 ticks in all, and the callback waits for
    // the last of them.
    ticks(5);  // 1.25 loops
    EXPECT_FLOAT_EQ(object.local_position().x, 2.0f);
    ticks(7);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(object.local_position().x, 5.0f);
}

//------------------------------------------------------------------------------------------
// Callbacks and killing
//------------------------------------------------------------------------------------------
TEST_F(TweenTest, CompletionRunsOnceAndMayStartTheNextTween) {
    int done = 0;
    TweenHandle next;
    // The callback starts a tween while completions are being handled, and the first handle must
    // already be stale by then. If the kill below reached the new tween through a shared slot, y
    // would stop short of 7.
    TweenHandle first = tween::local_move_x(object, 5.0f, 0.25f).on_complete([&] {
        ++done;
        next = tween::local_move_y(object, 7.0f, 0.25f);  // likely in the slot just freed
    });
    ticks(2);
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(next.active());
    first.kill();  // stale: must not touch its slot's new tween
    first.set_ease(Ease::Linear);
    ticks(4);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(object.local_position(), Vec3(5, 7, 3));
}

TEST_F(TweenTest, TweenOnADestroyedObjectDiesWithoutItsCallback) {
    int done = 0;
    TweenHandle h = tween::move(object, Vec3(0), 1.0f).on_complete([&] { ++done; });
    // A value tween only calls its setter and does not touch the object; the first argument is
    // what ties its life to it.
    tween::value(&object, 0.0f, 1.0f, 1.0f, [&](float) {}).on_complete([&] { ++done; });
    ticks(2);
    world().destroy(object);
    // Ten more ticks go past the 1 s both tweens would have needed, so a callback that was merely
    // late would show up here.
    ticks(10);
    EXPECT_EQ(done, 0);
    EXPECT_FALSE(h.active());
    EXPECT_EQ(eng().tweens.active_tweens(), 0u);
}

TEST_F(TweenTest, KillingJumpsToTheEndOnlyWhenAskedTo) {
    int done = 0;
    TweenHandle quiet = tween::local_move_x(object, 5.0f, 1.0f).on_complete([&] { ++done; });
    ticks(2);
    quiet.kill();
    const float left_at = object.local_position().x;
    ticks(8);
    EXPECT_EQ(object.local_position().x, left_at);
    EXPECT_EQ(done, 0);

    // This tween is still in its 5 s delay when it is killed, yet it must jump to x = 9 and run
    // its callback. The kill returns the number of tweens it ended, and done becomes 1 because the
    // z move has no callback.
    tween::local_move_x(object, 9.0f, 1.0f).set_delay(5.0f).on_complete([&] { ++done; });
    tween::local_move_z(object, -9.0f, 1.0f);
    EXPECT_EQ(tween::kill(object, true), 2);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(object.local_position(), Vec3(9, 2, -9));
    EXPECT_EQ(eng().tweens.active_tweens(), 0u);
}

// Running value tweens take their steps apart from the other kinds; what a handle sets or
// reads mid-run, and the order of completions in one frame, must be as for any tween.
TEST_F(TweenTest, RunningValueTweenKeepsItsHandleAndItsTurnAmongCompletions) {
    float v = -1.0f;
    std::vector<std::string> ended;
    // Lasts 16 ticks, as does the value tween once it has two loops of 1 s. Both therefore end in
    // the same frame, and their callbacks must come in the order the tweens were started.
    tween::scale(object, Vec3(2), 2.0f).on_complete([&] { ended.push_back("scale"); });
    tween::local_move_x(object, 5.0f, 0.5f).on_complete([&] { ended.push_back("move 1"); });
    TweenHandle value = tween::value(&object, 0.0f, 8.0f, 1.0f, [&](float x) {
                            v = x;
                        }).on_complete([&] { ended.push_back("value"); });
    tween::local_move_y(object, 5.0f, 0.5f).on_complete([&] { ended.push_back("move 2"); });
    ticks(2);
    value.set_ease(Ease::Linear).set_loops(2);  // mid-run settings reach the running step
    EXPECT_FLOAT_EQ(value.elapsed(), 0.25f);
    // The third tick is t = 0.375, which is 8 * 0.375 = 3 with the new linear ease; the default
    // ease would give 4.875.
    ticks(1);
    EXPECT_FLOAT_EQ(v, 3.0f);
    ticks(11);
    // Started after tick 14 to end on tick 16 with the other two. The first two moves ended long
    // before, so this one may reuse a slot that lies ahead of the value tween's, but it must still
    // complete last.
    tween::local_move_z(object, 1.0f, 0.25f).on_complete([&] { ended.push_back("move 3"); });
    ticks(1);
    EXPECT_TRUE(value.active());
    ticks(1);  // the scale, the value's second loop and the last move end in this frame
    EXPECT_EQ(ended, (std::vector<std::string>{"move 1", "move 2", "scale", "value", "move 3"}));
    EXPECT_EQ(v, 8.0f);

    TweenHandle cut = tween::value(nullptr, 0.0f, 4.0f, 1.0f, [&](float x) {
                          v = x;
                      }).on_complete([&] { ended.push_back("cut"); });
    ticks(2);
    cut.kill(true);  // jumps to the end through its setter, then completes
    EXPECT_EQ(v, 4.0f);
    EXPECT_EQ(ended.back(), "cut");
    EXPECT_EQ(eng().tweens.active_tweens(), 0u);
}

// The setter changes its own tween while that tween is being stepped, and starts another in the
// same call. The step must cope with its tween being gone, completed or handed to a sequence when
// the setter returns.
TEST_F(TweenTest, ValueSetterMayKillCompleteOrSequenceItsOwnTween) {
    enum class Act { Kill, Complete, Sequence };
    for (const Act act : {Act::Kill, Act::Complete, Act::Sequence}) {
        SCOPED_TRACE(int(act));
        int calls = 0, done = 0;
        float last = 0.0f;
        // Declared ahead of the setter, which captures them by reference. self is assigned before
        // the first tick, so it is valid when the setter uses it on its second call.
        TweenHandle self;
        Sequence seq;
        std::function<void(float)> setter = [&](float x) {
            ++calls;
            last = x;
            // Acts on the second step, at t = 0.25, where the default ease gives 1 - 0.75 * 0.75 =
            // 0.4375. That is the last value seen if the tween is killed or completed here; in a
            // sequence it goes on to its eighth step and 1.
            if (calls != 2) return;
            if (act == Act::Kill) self.kill();
            if (act == Act::Complete) self.kill(true);
            if (act == Act::Sequence) seq = tween::sequence().append(self);
            tween::local_move_x(object, 3.0f, 0.25f);  // may take a freed slot
        };
        self = tween::value(nullptr, 0.0f, 1.0f, 1.0f, setter).on_complete([&] { ++done; });
        ticks(12);
        EXPECT_EQ(done, act == Act::Kill ? 0 : 1);
        // The setter is not called for the end while it runs; a sequence runs it on.
        EXPECT_EQ(calls, act == Act::Sequence ? 8 : 2);
        EXPECT_EQ(last, act == Act::Sequence ? 1.0f : 0.4375f);
        EXPECT_FALSE(self.active());
    }
}

//------------------------------------------------------------------------------------------
// Sequences
//------------------------------------------------------------------------------------------
TEST_F(TweenTest, SequenceRunsStepsInOrderAndJoinsBesideTheLast) {
    std::vector<std::string> log;
    auto mark = [&](std::string what) {
        // Holds its own copy of the text, because the parameter is gone by the time the callback
        // runs, while the log is shared by reference.
        return [&log, what] { log.push_back(what + " " + std::to_string(engine::time().time)); };
    };
    object.set_position(Vec3(0));
    Sequence s = tween::sequence();
    // The joined z move starts together with x and ends at 0.5 s, but the interval waits for the
    // longer x move: 1.0 + 0.5 = 1.5 for the callback, then 0.25 more for y. The sequence
    // completes in the same frame as y, after y's own callback.
    s.append(tween::move_x(object, 1.0f, 1.0f).on_complete(mark("x")))
        .join(tween::move_z(object, 1.0f, 0.5f).on_complete(mark("z")))
        .append_interval(0.5f)
        .append_callback(mark("callback"))
        .append(tween::move_y(object, 1.0f, 0.25f).on_complete(mark("y")))
        .on_complete(mark("done"));
    ticks(20);
    EXPECT_EQ(log, (std::vector<std::string>{"z 0.500000", "x 1.000000", "callback 1.500000",
                                             "y 1.750000", "done 1.750000"}));
    EXPECT_EQ(object.position(), Vec3(1, 1, 1));
    EXPECT_FALSE(s.active());
}

TEST_F(TweenTest, KillingASequenceOrItsOwnerKillsItsTweensSilently) {
    for (const bool by_owner : {false, true}) {
        SCOPED_TRACE(by_owner ? "owner destroyed" : "killed");
        GameObject& owner = world().create("owner");
        // A separate object from the owner, so destroying the owner can end this tween only by way
        // of the sequence.
        GameObject& mover = world().create("mover");
        int calls = 0;
        Sequence s = tween::sequence(&owner);
        TweenHandle h = tween::local_move_x(mover, 5.0f, 1.0f);
        s.append(h).append_callback([&] { ++calls; }).on_complete([&] { ++calls; });
        ticks(2);
        if (by_owner)
            world().destroy(owner);
        else
            s.kill();
        // Long enough for the move and both callbacks to have run had anything survived; x below 5
        // shows that the tween was stopped where it was and not jumped to its end.
        ticks(20);
        EXPECT_FALSE(s.active());
        EXPECT_FALSE(h.active());
        EXPECT_EQ(calls, 0);
        EXPECT_LT(mover.local_position().x, 5.0f);
        EXPECT_EQ(eng().tweens.active_sequences(), 0u);
    }
}

}  // namespace
