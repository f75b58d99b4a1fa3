// Timed routines: when each wait is over, nesting, stopping with the owner, and failures.
#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "support/test_engine.h"

namespace {

using namespace engine;

// Waits of 0.25 s and 0.5 s come to exactly 2 and 4 frames at this step. The frame numbers
// expected below rest on that, so a new step means working them out again.
constexpr float kTick = 0.125f;  // exact in binary, so clock comparisons are exact

// A test puts a function here to have code run from inside a frame's update instead of between
// frames.
struct Holder : Component {  // owns the routines under test
    std::function<void(Holder&)> once_in_update;
    void update() override {
        // The member is emptied before the call, so the function runs in one update only, and it
        // may store a successor without having it wiped afterwards.
        if (auto f = std::exchange(once_in_update, nullptr)) f(*this);
    }
};

using Log = std::vector<std::string>;  // outlives the objects, so it is safe to read after

int frame_now() {
    return int(engine::time().frame);
}

// Writes to the caller's variable only once the wait is over. A routine that was stopped leaves
// the initial -1 in place, which is how the tests tell "never resumed". The variable must outlive
// the routine.
Routine resume_mark(WaitAwaiter wait, int& resumed_at) {
    co_await wait;
    resumed_at = frame_now();
}

// With waits false no co_await is reached, so the whole body runs in one go. With waits true it
// lasts 0.25 s, two frames at kTick.
Routine child_steps(Log& log, bool waits) {
    log.push_back("child begin");
    if (waits) co_await wait_seconds(2 * kTick);
    log.push_back("child end " + std::to_string(frame_now()));
}

// The frame number goes into the end lines of both parent and child, so a parent that resumed a
// frame late would show up in the log.
Routine parent_steps(Log& log, bool child_waits) {
    log.push_back("parent begin");
    co_await child_steps(log, child_waits);
    log.push_back("parent end " + std::to_string(frame_now()));
}

// Has no end of its own and runs until it is stopped. The name is taken by value because the body
// still reads it after suspending, when a caller's temporary would be gone.
Routine after_each_frame(Log& log, std::string name) {
    while (true) {
        co_await next_frame();
        log.push_back(name + " " + std::to_string(frame_now()));
    }
}

// Waits first, so that the exception comes out of a resume during a frame and not out of
// start_routine.
Routine throws_after_wait(Log& log) {
    co_await next_frame();
    log.push_back("before throw");
    throw std::runtime_error("boom");
}

// The line after the co_await is a trap: it must stay out of the log when the child throws.
Routine awaits_throwing_child(Log& log) {
    co_await throws_after_wait(log);
    log.push_back("parent went on");
}

// The base class is constructed first, which lets the member initialiser use world(). Tests that
// call start_engine() themselves create their own Holder and leave this one alone.
class RoutineTest : public testing_support::EngineTest {
  protected:
    Holder& holder = world().create("holder").add_component<Holder>();
    Log log;
    int resumed_at = -1;  // frame number
};

//------------------------------------------------------------------------------------------
// Waits
//------------------------------------------------------------------------------------------
TEST_F(RoutineTest, EachWaitResumesInTheFirstFrameItIsOver) {
    struct Case {
        const char* name;
        float time_scale;
        // A factory, so that each wait is made after the engine restart and the warm-up frames of
        // its own case.
        std::function<WaitAwaiter()> wait;
        int frame;  // frames after the start; -1 = never within the run
    };
    // The frame count is the wait divided by the clock's step. At half speed game time moves
    // 0.0625 s per frame, so 0.5 s takes 8 frames; the real clock ignores the scale and takes 4
    // even at scale 0.
    const std::vector<Case> cases = {
        {"next frame", 1.0f, [] { return next_frame(); }, 1},
        {"zero seconds waits a frame", 1.0f, [] { return wait_seconds(0.0f); }, 1},
        {"game seconds", 1.0f, [] { return wait_seconds(0.5f); }, 4},
        {"game seconds at half speed", 0.5f, [] { return wait_seconds(0.5f); }, 8},
        {"game seconds frozen at scale 0", 0.0f, [] { return wait_seconds(0.5f); }, -1},
        {"real seconds at scale 0", 0.0f, [] { return wait_real_seconds(0.5f); }, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start_engine();
        Holder& h = world().create("holder").add_component<Holder>();
        eng().time.time_scale = c.time_scale;
        frames(2, kTick);  // not at time 0, so the wait is measured from its own start
        const int start = frame_now();
        int at = -1;
        h.start_routine(resume_mark(c.wait(), at));
        // start_routine runs the body up to its first wait at once, so this shows that even a wait
        // of zero seconds suspends.
        EXPECT_EQ(at, -1) << "resumed before the first frame";
        // 40 frames are 5 real seconds, far beyond the longest finite case of 8 frames, so an
        // untouched -1 means the wait was really frozen.
        frames(40, kTick);
        // The two warm-up frames make start 2, so the plain game seconds case expects frame 6.
        EXPECT_EQ(at, c.frame < 0 ? -1 : start + c.frame);
    }
}

TEST_F(RoutineTest, ConditionsAreCheckedOncePerFrameFromTheNextFrame) {
    for (const bool until : {true, false}) {
        SCOPED_TRACE(until ? "until" : "while");
        start_engine();
        Holder& h = world().create("holder").add_component<Holder>();
        int checks = 0;
        bool go = false;
        auto condition = [&] {
            ++checks;
            // The same flag ends both kinds of wait: setting go makes the until condition true and
            // the while condition false.
            return until ? go : !go;
        };
        int at = -1;
        // Started in frame 1's update: its step 7 is not yet the next frame.
        h.once_in_update = [&](Holder& self) {
            self.start_routine(
                resume_mark(until ? wait_until(condition) : wait_while(condition), at));
        };
        frames(1);
        EXPECT_EQ(checks, 0);
        frames(2);
        // Frames 2 and 3 each made one check. The third comes in frame 4, after go is set, and
        // ends the wait; frames 5 and 6 must add none.
        EXPECT_EQ(checks, 2);
        EXPECT_EQ(at, -1);
        go = true;
        frames(1);
        EXPECT_EQ(at, 4);
        frames(2);
        EXPECT_EQ(checks, 3) << "checked after it was over";
    }
}

//------------------------------------------------------------------------------------------
// Nesting
//------------------------------------------------------------------------------------------
TEST_F(RoutineTest, ParentResumesInTheFrameItsChildFinishes) {
    holder.start_routine(parent_steps(log, true));
    EXPECT_EQ(log, (Log{"parent begin", "child begin"}));
    // Parent and child count as separate routines while the child is waiting.
    EXPECT_EQ(eng().routines.count(), 2u);
    frames(1, kTick);
    EXPECT_EQ(log.size(), 2u);
    // Runs on to frame 3, one past the end of the 0.25 s wait, yet both end lines must carry frame
    // 2.
    frames(2, kTick);
    EXPECT_EQ(log, (Log{"parent begin", "child begin", "child end 2", "parent end 2"}));
    EXPECT_EQ(eng().routines.count(), 0u);
}

// Everything happens inside start_routine, before any frame has run, hence frame 0 in the log. The
// handle that comes back already belongs to a finished routine.
TEST_F(RoutineTest, ChildThatNeverWaitsRunsLikeACall) {
    const RoutineHandle h = holder.start_routine(parent_steps(log, false));
    EXPECT_EQ(log, (Log{"parent begin", "child begin", "child end 0", "parent end 0"}));
    EXPECT_FALSE(eng().routines.running(h));
    EXPECT_EQ(eng().routines.count(), 0u);
}

//------------------------------------------------------------------------------------------
// Stopping
//------------------------------------------------------------------------------------------
TEST_F(RoutineTest, StopsWhenItsObjectGoesAwayAndNothingAfterTheWaitRuns) {
    using Act = std::function<void(World&, GameObject & object, GameObject & parent)>;
    // Each action hits the object itself or its parent, since a routine has to end when its object
    // goes inactive through an ancestor as well.
    const std::vector<std::pair<const char*, Act>> cases = {
        {"destroyed at the end of the frame",
         [](World& w, GameObject& o, GameObject&) { w.destroy(o); }},
        {"destroyed at once", [](World& w, GameObject& o, GameObject&) { w.destroy_immediate(o); }},
        {"deactivated", [](World&, GameObject& o, GameObject&) { o.set_active(false); }},
        {"parent deactivated", [](World&, GameObject&, GameObject& p) { p.set_active(false); }},
        {"parent destroyed", [](World& w, GameObject&, GameObject& p) { w.destroy(p); }},
    };
    for (const auto& [name, act] : cases) {
        SCOPED_TRACE(name);
        start_engine();
        GameObject& parent = world().create("parent");
        GameObject& object = world().create("holder", &parent);
        Holder& h = object.add_component<Holder>();
        Log steps;
        int at = -1;
        // Three routines are suspended when the action comes: the parent, its nested child and the
        // timed mark. Stopping has to reach the child too, or the count would not drop to 0.
        h.start_routine(parent_steps(steps, true));
        h.start_routine(resume_mark(wait_seconds(0.5f), at));
        act(world(), object, parent);
        frames(60);
        EXPECT_EQ(eng().routines.count(), 0u);
        EXPECT_EQ(at, -1);
        EXPECT_EQ(steps, (Log{"parent begin", "child begin"}));
    }
}

// The counterpart to deactivating the object, which does stop routines: the enabled flag of the
// component alone has no say over them.
TEST_F(RoutineTest, DisablingOnlyTheComponentKeepsItsRoutines) {
    holder.start_routine(resume_mark(next_frame(), resumed_at));
    holder.set_enabled(false);
    frames(1);
    EXPECT_EQ(resumed_at, 1);
}

TEST_F(RoutineTest, RoutinesMayStopAndStartRoutinesWhileResumed) {
    RoutineHandle victim;
    // The captures live in the closure and not in the coroutine's own frame, so killer must stay a
    // named local that outlives the routine. Calling a temporary lambda here would leave the
    // references dangling after the first wait.
    auto killer = [&]() -> Routine {
        co_await next_frame();
        log.push_back("killer");
        holder.stop_routine(victim);
        holder.start_routine(after_each_frame(log, "newcomer"));
        // Stopping itself does not cut the running body short. It goes on to its next co_await and
        // is not resumed from there, so "killer after stop" stays out of the log.
        holder.stop_all_routines();  // itself and the newcomer too
        log.push_back("killer goes on to its wait");
        co_await next_frame();
        log.push_back("killer after stop");
    };
    holder.start_routine(killer());
    // Started after the killer and so resumed after it: in frame 1 it is stopped before its first
    // turn and logs nothing. The killer reads this handle only in that frame, when it has been
    // assigned.
    victim = holder.start_routine(after_each_frame(log, "victim"));
    frames(3);
    EXPECT_EQ(log, (Log{"killer", "killer goes on to its wait"}));
    EXPECT_EQ(eng().routines.count(), 0u);
}

TEST_F(RoutineTest, RoutineThatDestroysItsOwnObjectEndsAtItsNextWait) {
    auto self_destruct = [](Holder& h) -> Routine {
        co_await next_frame();
        // From here on h refers to a destroyed component, so nothing later in the body may use it.
        // The fixture's holder is the same object and is off limits as well.
        h.world().destroy_immediate(h.object());
        co_await next_frame();
        ADD_FAILURE() << "resumed after its object was destroyed";
    };
    holder.start_routine(self_destruct(holder));
    frames(3);
    EXPECT_EQ(eng().routines.count(), 0u);
}

//------------------------------------------------------------------------------------------
// Failures
//------------------------------------------------------------------------------------------
TEST_F(RoutineTest, ExceptionEndsTheRoutineAndItsWaitingParentOnly) {
    // Drops earlier reports, so that the comparison below sees only what this test causes.
    clear_log_lines();
    holder.start_routine(awaits_throwing_child(log));
    holder.start_routine(after_each_frame(log, "bystander"));
    frames(2);
    // The bystander is resumed after the throwing routine, so "bystander 1" proves that the same
    // frame's pass went on past the exception. Parent and child together give a single report.
    EXPECT_EQ(log, (Log{"before throw", "bystander 1", "bystander 2"}));
    EXPECT_EQ(reported_lines(), (Log{"routine failed: boom"}));
    EXPECT_EQ(eng().routines.count(), 1u);  // the bystander
}

}  // namespace
