#pragma once

#include "engine/core/component.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/handle.hpp"
#include "portal/net/events/listener.hpp"

#include <map>
#include <optional>

namespace Zelvor::Network::Events {

/// Names the object a hub lives on; nullptr, after logging why, when there is none.
using HubOwnerLookup = engine::GameObject* (*)();

namespace hub_detail {
/// The object of the client root; nullptr, with the warning "Quibo prefab is missing!", when there
/// is no root.
engine::GameObject* HubHost();
} // namespace hub_detail

/// An event hub: a process-wide component, created on first use on the object `FindOwner` names
/// (the client root's unless told otherwise), that hands each announced Response to the listeners
/// registered for its Type. `Traits` defines Type, Status and Response. All operations do nothing
/// while there is no owner. A hub whose object is being destroyed is given up at once: the next use
/// looks for the owner again, so a surviving owner carries on.
template <class Hub, class Traits, HubOwnerLookup FindOwner = &hub_detail::HubHost>
class EventHub : public engine::Component, public Traits
{
  public:
    using Type = typename Traits::Type;
    using Status = typename Traits::Status;
    using Response = typename Traits::Response;
    using Listener = Events::Listener<Response>;
    using Event = Events::Event<Response>;

    static inline engine::Handle<Hub> instance;
    std::optional<std::map<Type, Event>> dictionary;

    static Hub* Instance()
    {
        if (Hub* hub = instance.Get(); hub != nullptr && !hub->gameObject().IsBeingDestroyed()) return hub;
        engine::GameObject* owner = FindOwner();
        if (owner == nullptr)
        {
            instance.Reset();
            return nullptr;
        }
        Hub& hub = owner->template AddComponent<Hub>();
        instance = &hub;
        hub.dictionary.emplace();
        return &hub;
    }

    static void AddEventListener(Type type, Listener listener)
    {
        if (Hub* hub = Instance()) (*hub->dictionary)[type].Add(std::move(listener));
    }

    template <class Target>
    static void AddEventListener(Type type, Target& target, void (Target::*method)(const Response&))
    {
        AddEventListener(type, Listener::Of(target, method));
    }

    static void RemoveEventListener(Type type, const Listener& listener)
    {
        if (Event* event = Find(type)) event->Remove(listener);
    }

    template <class Target>
    static void RemoveEventListener(Type type, Target& target, void (Target::*method)(const Response&))
    {
        RemoveEventListener(type, Listener::Of(target, method));
    }

    /// Calls the type's listeners synchronously in the order they were added; without listeners the
    /// announcement is dropped.
    static void InvokeEvent(Type type, const Response& response)
    {
        if (const Event* event = Find(type)) event->Invoke(response);
    }

    /// Listeners registered for the type (0 when there is no owner).
    static std::size_t ListenerCount(Type type)
    {
        const Event* event = Find(type);
        return event != nullptr ? event->Count() : 0;
    }

  private:
    static Event* Find(Type type)
    {
        Hub* hub = Instance();
        if (hub == nullptr) return nullptr;
        auto it = hub->dictionary->find(type);
        return it != hub->dictionary->end() ? &it->second : nullptr;
    }
};

} // namespace Zelvor::Network::Events
