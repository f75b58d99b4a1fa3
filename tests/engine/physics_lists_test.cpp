// The physics step's lists: colliders leaving and joining (switched off, destroyed, made
// later, switched on again) keep their creation order, which is the order of the reports.
#include "support/test_engine.h"

namespace {

using namespace engine;

struct EnterLog : Component {
    std::vector<std::string>* log = nullptr;
    void on_trigger_enter(Collider& other) override {
        if (name() == "p") log->push_back(other.name());
    }
};

class PhysicsListsTest : public testing_support::EngineTest {
  protected:
    std::vector<std::string> log;
    BoxCollider& gate(const std::string& name) {
        GameObject& o = world().create(name);
        auto& c = o.add_component<BoxCollider>();
        o.add_component<EnterLog>().log = &log;
        return c;
    }
};

TEST_F(PhysicsListsTest, LeavingAndJoiningKeepCreationOrder) {
    auto& a = gate("a");
    auto& b = gate("b");
    auto& c = gate("c");
    GameObject& p = world().create("p");
    p.add_component<SphereCollider>().is_trigger = false;
    p.add_component<EnterLog>().log = &log;
    b.set_enabled(false);
    world().destroy_immediate(c.object());
    auto& e = gate("e");
    frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "e"}));
    log.clear();
    a.set_enabled(false);
    e.set_enabled(false);
    frames(1);
    b.set_enabled(true);  // joins before e, after a, as it was made
    e.set_enabled(true);
    a.set_enabled(true);
    frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "e"}));
    const auto hit = eng().physics.raycast(world(), Ray{{0, 0, -10}, {0, 0, 1}}, ~0);
    ASSERT_TRUE(hit.has_value());
    EXPECT_NE(hit->collider->name(), "c");
}

}  // namespace
