// The routine table: resume order is start order even when freed slots are reused, and
// stopping one owner's routines leaves everybody else's running.
#include "support/test_engine.h"

namespace {

using namespace engine;

struct TableOwner : Component {};

Routine tick_into(std::vector<std::string>& log, std::string name) {
    while (true) {
        co_await next_frame();
        log.push_back(name);
    }
}

class RoutineTableTest : public testing_support::EngineTest {};

TEST_F(RoutineTableTest, ResumeOrderIsStartOrderAcrossReusedSlots) {
    std::vector<std::string> log;
    auto& a = world().create("a").add_component<TableOwner>();
    auto& b = world().create("b").add_component<TableOwner>();
    auto& c = world().create("c").add_component<TableOwner>();
    a.start_routine(tick_into(log, "a"));
    const RoutineHandle hb = b.start_routine(tick_into(log, "b"));
    c.start_routine(tick_into(log, "c"));
    b.stop_routine(hb);
    b.start_routine(tick_into(log, "b2"));  // takes the freed slot, but started last
    a.start_routine(tick_into(log, "a2"));
    frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "c", "b2", "a2"}));
    EXPECT_FALSE(routines().running(hb));
}

TEST_F(RoutineTableTest, StoppingAnOwnerLeavesTheOthersRunning) {
    std::vector<std::string> log;
    std::vector<GameObject*> owners;
    for (int i = 0; i < 300; ++i) {
        auto& o = world().create("o" + std::to_string(i));
        auto& first = o.add_component<TableOwner>();
        auto& second = o.add_component<TableOwner>();
        first.start_routine(tick_into(log, "first"));
        second.start_routine(tick_into(log, "second"));
        first.start_routine(tick_into(log, "first again"));
        owners.push_back(&o);
    }
    EXPECT_EQ(routines().count(), 900u);
    owners[7]->get_components<TableOwner>()[1]->stop_all_routines();
    EXPECT_EQ(routines().count(), 899u);
    for (int i = 0; i < 300; i += 2) world().destroy(*owners[std::size_t(i)]);
    frames(1);  // the destroys come at the end of this frame
    EXPECT_EQ(routines().count(), 449u);
    owners[9]->set_active(false);
    EXPECT_EQ(routines().count(), 446u);
    log.clear();
    frames(1);
    EXPECT_EQ(log.size(), 446u);
}

}  // namespace
