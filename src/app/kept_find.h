// kept_find.h - a component the bot looks for every frame, found once and kept while live.
//
// The scenes the bot reads hold one of each (one LevelControl, one TwerkController), so the
// kept one is what World::find_component would return, without the walk over every object.
#pragma once

#include "engine/engine.h"

namespace app {

template <class T>
T* kept_find(engine::World& world, engine::Ref<T>& kept) {
    T* t = kept.get();
    if (!t || !t->object().active_in_hierarchy()) {
        t = world.find_component<T>();
        kept = t;
    }
    return t;
}

}  // namespace app
