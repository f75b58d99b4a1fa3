// The main-thread dispatcher: order, containment of failures, re-entrancy, its object's
// lifetime, and producers on other threads (run these under ThreadSanitizer too).
#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "foundation/saved_keys.h"
#include "kit_fixture.h"

namespace {

using kit_testing::KitTest;
using Order = std::vector<std::string>;

// Tests here start with a running dispatcher: the constructor creates it and runs one frame, so a
// single frames(1) in a test is enough for a drain.
class DispatcherTest : public KitTest {
  protected:
    DispatcherTest() {
        ThreadDispatcher::Initialize();
        frames(1);  // the dispatcher has started
    }
    int dispatcher_objects() {
        // Counts the root objects by name, because world().find returns one object and could not
        // show that there are two.
        int n = 0;
        for (auto* root : world().roots())
            if (root->name() == "Thread Dispatcher") ++n;
        return n;
    }
};

// Enqueues from an update: the drain runs after every regular update of the same frame.
class EnqueueInUpdate : public engine::Component {
  public:
    // The test has to set this before the first frame, since update uses it unchecked, and the
    // vector must outlive the queued actions.
    Order* order = nullptr;
    void update() override {
        order->push_back("update");
        // Copies the pointer instead of capturing this, so the action does not depend on the
        // component when it runs.
        ThreadDispatcher::Enqueue([o = order] { o->push_back("action"); });
    }
};

class UpdateAfterDispatcher : public engine::Component {
  public:
    Order* order = nullptr;
    void update() override { order->push_back("later update"); }
};

TEST_F(DispatcherTest, ActionsFromAWorkerRunInOrderInTheNextDrain) {
    Order order;
    // The name is captured by value because the loop variable is gone when the action runs. The
    // vector is captured by reference, which works because the worker only queues; the pushes
    // happen later on the main thread.
    std::thread worker([&] {
        for (const char* name : {"first", "second", "third"})
            ThreadDispatcher::Enqueue([&order, name] { order.push_back(name); });
    });
    // Joining first means that all three actions are queued before the checks, so their order does
    // not depend on thread timing.
    worker.join();
    EXPECT_TRUE(order.empty()) << "Enqueue never runs an action itself";
    frames(1);
    EXPECT_EQ(order, (Order{"first", "second", "third"}));
}

TEST_F(DispatcherTest, DrainRunsAfterTheFramesRegularUpdates) {
    Order order;
    // The producer is created first, so its action is queued before the other object updates. If
    // the drain ran as an ordinary update in between, "action" could come before "later update".
    world().create("producer").add_component<EnqueueInUpdate>().order = &order;
    world().create("later").add_component<UpdateAfterDispatcher>().order = &order;
    frames(1);
    EXPECT_EQ(order, (Order{"update", "later update", "action"}));
}

TEST_F(DispatcherTest, MainThreadEnqueueIsDeferredToo) {
    bool ran = false;
    ThreadDispatcher::Enqueue([&] { ran = true; });
    EXPECT_FALSE(ran);
    frames(1);
    EXPECT_TRUE(ran);
}

TEST_F(DispatcherTest, AThrowingActionIsContainedAndReportedToGameAnalyticsInRelease) {
    Order order;
    ThreadDispatcher::Enqueue([&] { order.push_back("first"); });
    // The two throwing actions cover a standard exception and a thrown int, which has no message
    // to report. The actions around them must still run in the same drain.
    ThreadDispatcher::Enqueue([] { throw std::runtime_error("boom"); });
    ThreadDispatcher::Enqueue(nullptr);  // skipped
    ThreadDispatcher::Enqueue([] { throw 42; });
    ThreadDispatcher::Enqueue([&] { order.push_back("third"); });
    frames(1);
    EXPECT_EQ(order, (Order{"first", "third"}));

    const auto errors = services::GameAnalytics::Instance().ErrorEvents();
    // Two errors and not three: the null action is skipped without a report.
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_EQ(errors[0].message, "Dispatcher : boom");
    // The stack field holds the exception's type and its message, while the message field has the
    // "Dispatcher : " prefix.
    EXPECT_EQ(errors[0].stack, "std::runtime_error: boom");
    EXPECT_EQ(errors[0].severity, services::GAErrorSeverity::Critical);
    EXPECT_EQ(errors[1].message, "Dispatcher : unknown exception");
}

TEST_F(DispatcherTest, AThrowingActionGoesToTheEngineLogInDebugMode) {
    // Debug mode changes where the report goes: to the engine log and not to GameAnalytics. The
    // log must be on for the line to be kept.
    keys::DevMode.set(1);
    engine::set_log_enabled(true);
    Order order;
    ThreadDispatcher::Enqueue([] { throw std::logic_error("bad state"); });
    ThreadDispatcher::Enqueue([&] { order.push_back("after"); });
    frames(1);
    engine::set_log_enabled(false);
    EXPECT_EQ(order, Order{"after"});
    // The whole log is compared, so the exception must be logged once and nothing else beside it.
    EXPECT_EQ(engine::log_lines(),
              std::vector<std::string>{"exception: std::logic_error: bad state"});
    EXPECT_TRUE(services::GameAnalytics::Instance().ErrorEvents().empty());
}

TEST_F(DispatcherTest, AnActionEnqueuedByAnActionRunsInTheSameDrainAfterTheWaitingOnes) {
    Order order;
    ThreadDispatcher::Enqueue([&] {
        order.push_back("A");
        ThreadDispatcher::Enqueue([&] { order.push_back("C"); });
    });
    ThreadDispatcher::Enqueue([&] { order.push_back("B"); });
    // Calls the drain directly instead of running a frame, so C can only have run in this one
    // drain. It was queued while A ran, when B was already waiting, and so it comes last.
    ThreadDispatcher::DrainQueue();
    EXPECT_EQ(order, (Order{"A", "B", "C"}));
}

TEST_F(DispatcherTest, InitializeCreatesOneSurvivingObjectAndANewOneAfterItIsDisabled) {
    // The fixture has already created a dispatcher, so this second call must leave it at one.
    ThreadDispatcher::Initialize();
    EXPECT_EQ(dispatcher_objects(), 1);
    engine::GameObject* first = world().find("Thread Dispatcher");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->scene(), -1) << "survives scene loads";

    // Disabling the component ends the dispatcher but leaves its object in the world, which is why
    // the count is 2 after the next Initialize. The queue does not belong to the object: the
    // action queued in between runs under the new dispatcher.
    first->get_component<ThreadDispatcher>()->set_enabled(false);
    EXPECT_FALSE(ThreadDispatcher::IsInitialized());
    bool ran = false;
    ThreadDispatcher::Enqueue([&] { ran = true; });
    frames(2);
    EXPECT_FALSE(ran) << "no dispatcher: the action waits in the queue";

    ThreadDispatcher::Initialize();
    EXPECT_TRUE(ThreadDispatcher::IsInitialized());
    EXPECT_EQ(dispatcher_objects(), 2);
    frames(1);
    EXPECT_TRUE(ran);
}

TEST_F(DispatcherTest, FourProducersWhileTheMainThreadRunsFrames) {
    constexpr int kProducers = 4;
    constexpr int kEach = 2000;
    std::vector<std::vector<int>> seen(kProducers);  // touched on the main thread only
    const auto main_id = std::this_thread::get_id();
    std::atomic<int> off_main{0};
    // Raised by a producer after its last Enqueue, so once it reaches four, all 8000 actions are
    // at least in the queue.
    std::atomic<int> done{0};
    std::vector<std::thread> producers;
    for (int p = 0; p < kProducers; ++p)
        producers.emplace_back([&, p] {
            // The indices are captured by value because each action runs after the loop has moved
            // on. The vectors need no lock, since only the actions touch them and these run on the
            // main thread.
            for (int i = 0; i < kEach; ++i)
                ThreadDispatcher::Enqueue([&, p, i] {
                    if (std::this_thread::get_id() != main_id) ++off_main;
                    seen[p].push_back(i);
                });
            ++done;
        });
    while (done.load() < kProducers) frames(1);
    for (auto& t : producers) t.join();
    // The loop can end with actions queued since its last drain; this frame runs them.
    frames(1);
    EXPECT_EQ(off_main.load(), 0);
    for (int p = 0; p < kProducers; ++p) {
        // The size is checked before the elements are read. Order is promised within one producer
        // only; how the four mix is left open.
        ASSERT_EQ(seen[p].size(), std::size_t(kEach)) << p;
        for (int i = 0; i < kEach; ++i) ASSERT_EQ(seen[p][i], i) << "producer " << p;
    }
}

}  // namespace

namespace {

// Queued actions refer to the engine's objects and to the run's services: neither going
// may leave them to run against their successors.
TEST_F(DispatcherTest, QueuedActionsDieWithTheServicesAndWithTheEngine) {
    int ran = 0;
    ThreadDispatcher::Enqueue([&] { ++ran; });
    // Here the services go while the engine stays. The explicit drain that follows would run the
    // action at once if it were still in the queue.
    restart_services({});  // the old owner drops what its callbacks queued
    ThreadDispatcher::DrainQueue();
    EXPECT_EQ(ran, 0);
    ThreadDispatcher::Initialize();  // the facade's next start: the new owner learns of it
    ThreadDispatcher::Enqueue([&] { ++ran; });
    restart_services({});
    ThreadDispatcher::DrainQueue();
    EXPECT_EQ(ran, 0);

    ThreadDispatcher::Initialize();
    ThreadDispatcher::Enqueue([&] { ++ran; });
    // The other half of the rule: this time the engine itself is replaced, and the queued action
    // must go with it.
    start_engine();
    ThreadDispatcher::DrainQueue();
    EXPECT_EQ(ran, 0);
}

}  // namespace
