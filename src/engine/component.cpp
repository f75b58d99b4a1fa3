/*
 * Passes a component's enable changes and routine calls on to its world and the routine scheduler.
 */
#include "engine/component.h"

#include "engine/engine.h"

namespace engine {

World& Component::world() const {
    return object_->world();
}

bool Component::active_and_enabled() const {
    return live_;
}

void Component::set_enabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    // The flag is already stored, so an unattached component keeps its setting without waking.
    if (!object_ || object_->destroyed()) return;
    if (enabled)
        world().wake(*this);
    else
        world().set_live(*this, false);
}

RoutineHandle Component::start_routine(Routine routine) {
    // Only the object's state counts here, not this component's enabled flag; refusal gives an
    // empty handle.
    if (!object_ || object_->destroyed() || !object_->active_in_hierarchy()) return {};
    return routines().start(*this, std::move(routine));
}

void Component::stop_routine(RoutineHandle handle) {
    routines().stop(handle);
}

void Component::stop_all_routines() {
    routines().stop_owned_by(*this);
}

}  // namespace engine
