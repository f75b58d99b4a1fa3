// abstract_singleton.h - the base of the scene singletons (GameManager, UIManager, SoundManager,
// Player, ShopManager, SpeedMeter, Meter).
//
// T::Instance() gives the one live T, found or made on first access:
//   1. the cached instance, unless its object was destroyed (a scene unload empties it);
//   2. else any T on an active object of the loaded scenes;
//   3. else a new object named after T's simple type name ("SoundManager") with a new T.
// It never yields nothing, so callers use it without checks.
//
// The registration step is the base's awake(): a T created while another T is registered
// destroys its own object; otherwise it becomes the registered instance. A class with its
// own creation step overrides awake() and does not call the base, so it skips registration
// and is found only by the lookup (GameManager, UIManager, SoundManager, Player, Meter);
// ShopManager and SpeedMeter keep the base awake().
#pragma once

#include <string_view>

#include "engine/engine.h"

namespace singleton_detail {

// "GameManager" for GameManager, "Shop" for game::Shop: the name after the last "::".
template <class T>
constexpr std::string_view simple_type_name() {
    std::string_view f = __PRETTY_FUNCTION__;  // "... [with T = game::Shop; ...]"
    const auto start = f.find("T = ") + 4;
    auto end = f.find_first_of(";]", start);
    std::string_view full = f.substr(start, end - start);
    const auto colon = full.rfind("::");
    return colon == std::string_view::npos ? full : full.substr(colon + 2);
}

}  // namespace singleton_detail

template <class T>
class AbstractSingleton : public engine::Component {
  public:
    //--------------------------------------------------------------------------------------
    // Access
    //--------------------------------------------------------------------------------------
    static T& Instance();  // found or created on demand, never empty
    static bool HasInstance() { return bool(s_Instance); }  // registered and alive, no lookup
    static constexpr std::string_view TypeName() { return singleton_detail::simple_type_name<T>(); }

    //--------------------------------------------------------------------------------------
    // Creation step (registration); classes with their own creation step override it
    //--------------------------------------------------------------------------------------
    void awake() override { Register(); }

  protected:
    void Register();

  private:
    static inline engine::Ref<T> s_Instance;  // empty once its object is destroyed
};

template <class T>
T& AbstractSingleton<T>::Instance() {
    if (!s_Instance) s_Instance = engine::world().find_component<T>();
    if (!s_Instance) {
        engine::World& world = engine::world();
        engine::GameObject& o = world.create(std::string(TypeName()));
        // Cached before T's hooks run (they wait for the build's end), so its registration
        // finds itself and its awake may reach Instance() again.
        engine::World::BuildScope build(world);
        s_Instance = &o.add_component<T>();
    }
    return *s_Instance.get();
}

template <class T>
void AbstractSingleton<T>::Register() {
    T* self = static_cast<T*>(this);
    if (s_Instance && s_Instance.get() != self) {
        engine::world().destroy_immediate(object());
        return;
    }
    s_Instance = self;
}
