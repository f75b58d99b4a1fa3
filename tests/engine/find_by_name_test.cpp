// Finding by name through the world's index of names: first by creation among the active
// (or the live) objects of that name, across renames and destroys.
#include "support/test_engine.h"

namespace {

using testing_support::EngineTest;

class FindByNameTest : public EngineTest {};

TEST_F(FindByNameTest, FirstByCreationAcrossRenamesAndDestroys) {
    auto& a = world().create("thing");
    auto& b = world().create("other");
    auto& c = world().create("thing");
    EXPECT_EQ(world().find("thing"), &a);
    a.set_active(false);
    EXPECT_EQ(world().find("thing"), &c);
    EXPECT_EQ(world().find_including_inactive("thing"), &a);
    b.set_name("thing");  // created before c: found first once a is hidden
    EXPECT_EQ(world().find("thing"), &b);
    EXPECT_EQ(world().find("other"), nullptr);
    world().destroy_immediate(b);
    EXPECT_EQ(world().find("thing"), &c);
    frames(1);  // b's memory goes; the index must not keep it
    world().create("thing");
    EXPECT_EQ(world().find("thing"), &c);
    c.set_name("renamed");
    EXPECT_EQ(world().find("renamed"), &c);
    EXPECT_EQ(world().find_including_inactive("thing"), &a);
    EXPECT_EQ(world().find("nothing"), nullptr);
}

}  // namespace
