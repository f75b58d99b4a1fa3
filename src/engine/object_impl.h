// object_impl.h - template members of GameObject and Ref<T>. Included by object.h.
#pragma once

#include <cstddef>
#include <limits>
#include <type_traits>
#include <typeinfo>
#include <vector>

#include "engine/check.h"
#include "engine/component.h"

namespace engine {

namespace detail {

// dynamic_cast<T*>(c), remembered per dynamic type of c: whether such a component is a T and
// where its T part lies (fixed for a given most-derived type). Lookups by type run every
// frame, and a dynamic_cast walks the class tree comparing type names; this is one compare
// of type_info addresses per kind of component seen. Per thread, so no locking. (`C` is
// Component: a template parameter, so clang looks at typeid(*c) only where Component is whole.)
template <class T, class C = Component>
T* component_cast(C* c) {
    struct Seen {
        const std::type_info* type;
        std::ptrdiff_t offset;  // kNotA when that type is no T
    };
    constexpr std::ptrdiff_t kNotA = std::numeric_limits<std::ptrdiff_t>::min();
    thread_local std::vector<Seen> seen;
    const std::type_info* type = &typeid(*c);
    for (const Seen& s : seen)
        if (s.type == type)
            return s.offset == kNotA ? nullptr
                                     : reinterpret_cast<T*>(reinterpret_cast<char*>(c) + s.offset);
    T* t = dynamic_cast<T*>(c);
    seen.push_back({type, t ? reinterpret_cast<char*>(t) - reinterpret_cast<char*>(c) : kNotA});
    return t;
}

}  // namespace detail

// Pairs the raw pointer with a handle to the component's object. A null component leaves both
// empty.
template <class T>
Ref<T>::Ref(T* component) : component_(component) {
    if (component) owner_ = ObjectRef(&component->object());
}

template <class T>
T* Ref<T>::get() const {
    // Components are owned by their object, so the owner's handle answers for both, and the
    // component's memory isn't touched to find out.
    return owner_.get() ? component_ : nullptr;
}

template <class T>
T* Ref<T>::operator->() const {
    T* c = get();
    ENGINE_REQUIRE(c, "Ref: the component's object was destroyed (or never set)");
    return c;
}

namespace detail {
// Whether T (or a base between it and Component) declares the hook. A type whose hook name
// cannot be told apart (an overload set) counts as declaring it.
template <class T>
constexpr bool declares_update() {
    // The type of &T::update names the class that declares it. If T merely inherits the hook it is
    // void (Component::*)(), while an override in T gives void (T::*)(), so the comparison needs
    // no instance.
    if constexpr (requires { &T::update; })
        return !std::is_same_v<decltype(&T::update), void (Component::*)()>;
    else
        return true;
}
template <class T>
constexpr bool declares_late_update() {
    if constexpr (requires { &T::late_update; })
        return !std::is_same_v<decltype(&T::late_update), void (Component::*)()>;
    else
        return true;
}
}  // namespace detail

template <class T, class... Args>
T& GameObject::add_component(Args&&... args) {
    auto component = std::make_unique<T>(std::forward<Args>(args)...);
    // Worked out here because attach() sees only a Component and no longer knows T. Set before
    // attach(), so the flags are final when the World registers the component.
    component->has_update_ = detail::declares_update<T>();
    component->has_late_update_ = detail::declares_late_update<T>();
    return static_cast<T&>(attach(std::move(component)));
}

template <class T>
T* GameObject::get_component() const {
    for (auto& c : components_)
        if (auto* t = detail::component_cast<T>(c.get())) return t;
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::get_components() const {
    std::vector<T*> out;
    for (auto& c : components_)
        if (auto* t = detail::component_cast<T>(c.get())) out.push_back(t);
    return out;
}

// Active flags play no part in this search.
template <class T>
T* GameObject::get_component_in_parent() const {
    for (const GameObject* o = this; o; o = o->parent_)
        if (T* t = o->get_component<T>()) return t;
    return nullptr;
}

template <class T>
T* GameObject::get_component_in_children(bool include_inactive) const {
    std::vector<GameObject*> subtree;
    // The cast is needed because collect_subtree() hands out mutable pointers; it changes no
    // object.
    const_cast<GameObject*>(this)->collect_subtree(subtree, include_inactive);
    for (GameObject* o : subtree)
        if (T* t = o->get_component<T>()) return t;
    return nullptr;
}

// Results are grouped by object, parents before children. An inactive starting object gives an
// empty list by default.
template <class T>
std::vector<T*> GameObject::get_components_in_children(bool include_inactive) const {
    std::vector<GameObject*> subtree;
    const_cast<GameObject*>(this)->collect_subtree(subtree, include_inactive);
    std::vector<T*> out;
    for (GameObject* o : subtree)
        for (T* t : o->get_components<T>()) out.push_back(t);
    return out;
}

}  // namespace engine
