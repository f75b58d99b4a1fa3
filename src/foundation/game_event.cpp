#include "foundation/game_event.h"

#include <algorithm>
#include <map>

#include "engine/engine.h"

std::string EventDataText(const EventData& data) {
    if (const auto* s = std::any_cast<std::string>(&data)) return *s;
    if (const auto* s = std::any_cast<std::string_view>(&data)) return std::string(*s);
    if (const auto* s = std::any_cast<const char*>(&data)) return *s ? *s : "";
    return {};
}

//------------------------------------------------------------------------------------------
// CustomGameEvent
//------------------------------------------------------------------------------------------
void CustomGameEvent::Invoke(engine::Component* sender, const EventData& data) const {
    // A callback may add callbacks to this very list (through its listener): run a copy.
    const auto callbacks = callbacks_;
    for (const auto& callback : callbacks)
        if (callback) callback(sender, data);
}

//------------------------------------------------------------------------------------------
// GameEvent
//------------------------------------------------------------------------------------------
void GameEvent::Raise(engine::Component* sender, const EventData& data) {
    // Last registered first. The list is checked afresh at every step: a listener that was
    // unregistered before its turn (by itself or by an earlier response) is skipped, and the
    // snapshot keeps anybody from being called twice when the list shifts under us.
    const auto snapshot = listeners_;
    for (auto it = snapshot.rbegin(); it != snapshot.rend(); ++it) {
        if (std::find(listeners_.begin(), listeners_.end(), *it) == listeners_.end()) continue;
        (*it)->OnEventRaised(sender, data);
    }
}

void GameEvent::RegisterListener(GameEventListener* listener) {
    ENGINE_CHECK_OR_RETURN(listener, "GameEvent: no listener to register");
    if (std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end())
        listeners_.push_back(listener);
}

void GameEvent::UnregisterListener(GameEventListener* listener) {
    std::erase(listeners_, listener);
}

//------------------------------------------------------------------------------------------
// GameEvents
//------------------------------------------------------------------------------------------
std::shared_ptr<GameEvent> GameEvents::Get(std::string_view name) {
    static std::map<std::string, std::shared_ptr<GameEvent>, std::less<>> events;
    auto it = events.find(name);
    if (it == events.end())
        it =
            events.emplace(std::string(name), std::make_shared<GameEvent>(std::string(name))).first;
    return it->second;
}

//------------------------------------------------------------------------------------------
// GameEventListener
//------------------------------------------------------------------------------------------
void GameEventListener::on_enable() {
    if (gameEvent) gameEvent->RegisterListener(this);
}

void GameEventListener::on_disable() {
    if (gameEvent) gameEvent->UnregisterListener(this);
}

void GameEventListener::OnEventRaised(engine::Component* sender, const EventData& data) {
    response.Invoke(sender, data);
}
