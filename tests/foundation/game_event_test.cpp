// Game events: raise order, no duplicates, listeners leaving during a raise, components.
#include "foundation/game_event.h"

#include <gtest/gtest.h>

#include "support/test_engine.h"

namespace {

using testing_support::EngineTest;

// Each test hooks named listeners to one event, raises it, and reads the order of the calls from a
// string. A listener is registered only while it is enabled on an active object, so enabling,
// disabling and destroying change who hears the next call, even in the middle of a raise.
class GameEventTest : public EngineTest {
  protected:
    std::shared_ptr<GameEvent> event = std::make_shared<GameEvent>("Test");
    std::string calls;

    // A listener on its own object that appends its name to `calls` when it hears the event.
    GameEventListener& make(const std::string& name, std::function<void()> also = {}) {
        auto& l = world().create(name).add_component<GameEventListener>();
        // Registration happens on enabling, and the component is enabled as soon as it is added,
        // before it has an event. Turning it off, setting the event and turning it on again
        // registers it with the right one.
        l.set_enabled(false);
        l.gameEvent = event;
        // `also` is captured by value because the response outlives this call. The check before
        // calling it matters, since an empty std::function throws.
        l.response.AddListener([this, name, also](engine::Component*, const EventData&) {
            calls += name;
            if (also) also();
        });
        l.set_enabled(true);
        return l;
    }
};

TEST_F(GameEventTest, RaisesFromLastRegisteredToFirstWithoutDuplicates) {
    auto& a = make("A");
    make("B");
    make("C");
    event->RegisterListener(&a);  // already held
    EXPECT_EQ(event->Listeners().size(), 3u);
    event->Raise();
    EXPECT_EQ(calls, "CBA");
}

TEST_F(GameEventTest, ListenersMayLeaveDuringTheRaise) {
    // The responses capture these pointers by reference, so they may be filled in after the
    // lambdas are made, as long as that happens before the raise.
    GameEventListener* a = nullptr;
    GameEventListener* c = nullptr;
    a = &make("A");
    make("B", [&] { c->set_enabled(false); });  // leaves after its turn was already taken
    c = &make("C", [&] {
        c->set_enabled(false);  // itself
        a->set_enabled(false);  // and one still to come
    });
    event->Raise();
    // C runs first and removes itself and A. B still gets its turn, and A, now gone, is skipped.
    // Only B is left for the second raise.
    EXPECT_EQ(calls, "CB");
    calls.clear();
    event->Raise();
    EXPECT_EQ(calls, "B");
}

TEST_F(GameEventTest, DestroyingAListenerInAResponseIsSafe) {
    GameEventListener* b = nullptr;
    make("A");
    b = &make("B");
    // B is next in line when C destroys it, so the raise must neither call it nor lose its way to
    // A.
    make("C", [&] { world().destroy_immediate(b->object()); });
    event->Raise();
    EXPECT_EQ(calls, "CA");
    EXPECT_EQ(event->Listeners().size(), 2u);
}

TEST_F(GameEventTest, ListenerFollowsItsEnabledStateAndPassesSenderAndData) {
    auto& l = make("A");
    engine::Component* got_sender = nullptr;
    std::string got_data;
    l.response.AddListener([&](engine::Component* s, const EventData& d) {
        got_sender = s;
        got_data = EventDataText(d);
    });
    event->Raise(&l, "Battle Level");
    EXPECT_EQ(got_sender, &l);
    EXPECT_EQ(got_data, "Battle Level");
    // Without a sender the response gets null, and a raise with only a sender gives empty data.
    // Neither may keep the value of the raise before.
    event->Raise(std::string("Merger Level"));
    EXPECT_EQ(got_sender, nullptr);
    EXPECT_EQ(got_data, "Merger Level");
    event->Raise(&l);
    EXPECT_EQ(got_data, "");

    l.object().set_active(false);
    EXPECT_TRUE(event->Listeners().empty());
    l.object().set_active(true);
    EXPECT_EQ(event->Listeners().size(), 1u);
    world().destroy_immediate(l.object());
    EXPECT_TRUE(event->Listeners().empty());
}

TEST_F(GameEventTest, RegistryGivesOneEventPerNameAcrossScenes) {
    auto finish = GameEvents::Get("FinishLineEvent");
    EXPECT_EQ(GameEvents::Get("FinishLineEvent"), finish);
    EXPECT_NE(GameEvents::Get("TwerkWinClaim2x"), finish);
    EXPECT_EQ(finish->Name(), "FinishLineEvent");
    start_engine();  // a later scene, even a later run, meets the same event
    // The registry isn't part of the engine, so a new run gets the very same object, not just one
    // with an equal name.
    EXPECT_EQ(GameEvents::Get("FinishLineEvent"), finish);
    EXPECT_TRUE(finish->Listeners().empty());
}

}  // namespace
