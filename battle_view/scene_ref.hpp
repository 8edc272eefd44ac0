#pragma once
#include "engine/core/game_object.hpp"
#include "engine/core/handle.hpp"

#include <string>
#include <type_traits>

/// A layout field that refers to another part of the scene: the layout names the object (the
/// component's own object for "" or "."), and the component resolves it when it wakes.
template <class T> struct SceneRef
{
    std::string name;
    engine::Handle<T> handle;

    T* Get() const { return handle.Get(); }
    T* operator->() const { return handle.Get(); }
    explicit operator bool() const { return static_cast<bool>(handle); }

    /// Looks the name up among the descendants of `owner` (or takes `owner` itself); keeps a handle
    /// that was set in code when there is no name.
    void Resolve(engine::GameObject& owner)
    {
        if (name.empty() && handle) return;
        engine::GameObject* object = name.empty() || name == "." ? &owner : owner.FindDescendant(name);
        if (!object)
        {
            handle.Reset();
            return;
        }
        if constexpr (std::is_same_v<T, engine::GameObject>)
            handle = *object;
        else if (T* component = object->GetComponent<T>())
            handle = *component;
        else
            handle.Reset();
    }
};
