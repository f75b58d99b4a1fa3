// Scene singletons: lookup on first access, creation, registration and self-destruction.
#include "foundation/abstract_singleton.h"

#include <gtest/gtest.h>

#include "economy/speed_meter.h"
#include "foundation/sound_manager.h"
#include "support/test_engine.h"

namespace {

using testing_support::EngineTest;

// Keeps the base registration step, as the shop and the reward meter do.
class RegisteredThing : public AbstractSingleton<RegisteredThing> {};

// Has its own creation step, as most singletons do: found by the lookup only.
class OwnStepThing : public AbstractSingleton<OwnStepThing> {
  public:
    void awake() override { ++awakes; }
    int awakes = 0;
};

class AbstractSingletonTest : public EngineTest {};

TEST_F(AbstractSingletonTest, InstanceWithoutAnObjectMakesOneNamedAfterTheType) {
    OwnStepThing& a = OwnStepThing::Instance();
    EXPECT_EQ(a.object().name(), "OwnStepThing");
    EXPECT_EQ(a.awakes, 1);
    EXPECT_EQ(&OwnStepThing::Instance(), &a);
    EXPECT_EQ(world().find_components<OwnStepThing>().size(), 1u);
    EXPECT_EQ(SoundManager::Instance().object().name(), "SoundManager");
}

TEST_F(AbstractSingletonTest, InstanceFindsTheSceneOneAndForgetsItOnceDestroyed) {
    engine::GameObject& placed = world().create("Placed");
    auto& thing = placed.add_component<OwnStepThing>();
    EXPECT_EQ(&OwnStepThing::Instance(), &thing);

    world().destroy_immediate(placed);  // its scene unloaded
    OwnStepThing& fresh = OwnStepThing::Instance();
    EXPECT_NE(fresh.object().name(), "Placed");
    EXPECT_FALSE(fresh.object().destroyed());
}

TEST_F(AbstractSingletonTest, AnInstanceDoesNotOutliveItsEngine) {
    RegisteredThing::Instance();
    start_engine();  // a new run: the old object is gone with its world
    EXPECT_FALSE(RegisteredThing::HasInstance());
    RegisteredThing& fresh = RegisteredThing::Instance();
    EXPECT_FALSE(fresh.object().destroyed());
    EXPECT_EQ(world().find_component<RegisteredThing>(), &fresh) << "made in the new world";
}

TEST_F(AbstractSingletonTest, SecondRegisteringCopyDestroysItsObject) {
    engine::GameObject& first = world().create("First");
    auto& a = first.add_component<RegisteredThing>();
    engine::GameObject& second = world().create("Second");
    engine::ObjectRef second_ref = second;
    engine::GameObject& child = world().create("ChildOfSecond", &second);
    engine::ObjectRef child_ref = child;
    second.add_component<RegisteredThing>();
    EXPECT_FALSE(second_ref) << "the whole object goes";
    EXPECT_FALSE(child_ref);
    EXPECT_EQ(&RegisteredThing::Instance(), &a);

    // Built inside a scene, the same: the copy is destroyed when the build wakes it.
    {
        engine::World::BuildScope build(world());
        world().create("Third").add_component<SpeedMeter>();
        world().create("Fourth").add_component<SpeedMeter>();
    }
    EXPECT_NE(world().find("Third"), nullptr);
    EXPECT_EQ(world().find("Fourth"), nullptr);
}

TEST_F(AbstractSingletonTest, OwnCreationStepSkipsRegistration) {
    world().create("SoundA").add_component<SoundManager>();
    world().create("SoundB").add_component<SoundManager>();
    EXPECT_NE(world().find("SoundA"), nullptr);
    EXPECT_NE(world().find("SoundB"), nullptr);
    EXPECT_EQ(&SoundManager::Instance().object(), world().find("SoundA"));
}

TEST_F(AbstractSingletonTest, CreatedInstanceRegistersItselfWithoutSelfDestruction) {
    // Made by the lookup: its registration step finds itself, not a rival.
    RegisteredThing& made = RegisteredThing::Instance();
    EXPECT_FALSE(made.object().destroyed());
    frames(2);
    EXPECT_EQ(&RegisteredThing::Instance(), &made);
}

}  // namespace
