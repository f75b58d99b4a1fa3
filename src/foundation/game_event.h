// game_event.h - named game events that join scenes without code references between them.
//
// A GameEvent is shared data that outlives scenes; scenes reach it by name through the
// registry (GameEvents::Get("FinishLineEvent")), so a raiser and the listeners of a later
// scene meet on the same event. A GameEventListener component subscribes while it is enabled
// and passes each raise to its response, a CustomGameEvent (a list of callbacks).
//
// Raising notifies the listeners from the last registered to the first. A listener may
// unregister itself or others during the call: one unregistered before its turn is skipped,
// and nobody is called twice. Listeners registered during a raise hear the next one.
// Main thread only.
#pragma once

#include <any>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/component.h"

class GameEventListener;

// What a raise carries besides its sender: the game passes a string or nothing.
using EventData = std::any;
std::string EventDataText(const EventData& data);  // the text of a string, "" otherwise

//------------------------------------------------------------------------------------------
// CustomGameEvent: the callbacks a listener runs, each with (sender, data)
//------------------------------------------------------------------------------------------
class CustomGameEvent {
  public:
    using Callback = std::function<void(engine::Component* sender, const EventData& data)>;
    void AddListener(Callback callback) { callbacks_.push_back(std::move(callback)); }
    void Invoke(engine::Component* sender, const EventData& data) const;  // in order added
    std::size_t Count() const { return callbacks_.size(); }

  private:
    std::vector<Callback> callbacks_;
};

//------------------------------------------------------------------------------------------
// GameEvent: the shared event and its listeners
//------------------------------------------------------------------------------------------
class GameEvent {
  public:
    explicit GameEvent(std::string name = {}) : name_(std::move(name)) {}
    const std::string& Name() const { return name_; }

    // Raising (the shorter forms pass nothing for the missing argument)
    void Raise() { Raise(nullptr, EventData{}); }
    void Raise(const EventData& data) { Raise(nullptr, data); }
    void Raise(engine::Component* sender) { Raise(sender, EventData{}); }
    void Raise(engine::Component* sender, const EventData& data);
    void Raise(const char* text) { Raise(nullptr, EventData{std::string(text)}); }
    void Raise(engine::Component* sender, const char* text) {
        Raise(sender, EventData{std::string(text)});
    }

    // Listeners
    void RegisterListener(GameEventListener* listener);    // appended unless already held
    void UnregisterListener(GameEventListener* listener);  // removed if held
    const std::vector<GameEventListener*>& Listeners() const { return listeners_; }

  private:
    std::string name_;
    std::vector<GameEventListener*> listeners_;
};

//------------------------------------------------------------------------------------------
// GameEvents: the registry of named events shared by every scene
//------------------------------------------------------------------------------------------
namespace GameEvents {
std::shared_ptr<GameEvent> Get(std::string_view name);  // made on first use, kept for the run
}  // namespace GameEvents

//------------------------------------------------------------------------------------------
// GameEventListener: subscribes `response` to `gameEvent` while enabled
//------------------------------------------------------------------------------------------
class GameEventListener : public engine::Component {
  public:
    std::shared_ptr<GameEvent> gameEvent;  // set by the scene
    CustomGameEvent response;              // set by the scene

    void on_enable() override;   // gameEvent->RegisterListener(this)
    void on_disable() override;  // gameEvent->UnregisterListener(this)
    void OnEventRaised(engine::Component* sender, const EventData& data);  // runs response
};
