// object_impl.h - template members of GameObject and Ref<T>. Included by object.h.
#pragma once

#include "engine/check.h"
#include "engine/component.h"

namespace engine {

template <class T>
Ref<T>::Ref(T* component) : component_(component) {
    if (component) owner_ = ObjectRef(&component->object());
}

template <class T>
T* Ref<T>::get() const {
    return owner_.get() ? component_ : nullptr;
}

template <class T>
T* Ref<T>::operator->() const {
    T* c = get();
    ENGINE_REQUIRE(c, "Ref: the component's object was destroyed (or never set)");
    return c;
}

template <class T, class... Args>
T& GameObject::add_component(Args&&... args) {
    return static_cast<T&>(attach(std::make_unique<T>(std::forward<Args>(args)...)));
}

template <class T>
T* GameObject::get_component() const {
    for (auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::get_components() const {
    std::vector<T*> out;
    for (auto& c : components_)
        if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
}

template <class T>
T* GameObject::get_component_in_parent() const {
    for (const GameObject* o = this; o; o = o->parent_)
        if (T* t = o->get_component<T>()) return t;
    return nullptr;
}

template <class T>
T* GameObject::get_component_in_children(bool include_inactive) const {
    std::vector<GameObject*> subtree;
    const_cast<GameObject*>(this)->collect_subtree(subtree, include_inactive);
    for (GameObject* o : subtree)
        if (T* t = o->get_component<T>()) return t;
    return nullptr;
}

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
