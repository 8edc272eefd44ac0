#pragma once

#include "engine/core/component.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/handle.hpp"
#include "portal/net/events/listener.hpp"

#include <map>
#include <optional>

namespace Zelvor::Network::Events {

namespace hub_detail {
/// The object of the client root, where hubs live; nullptr, with the warning "Quibo prefab is
/// missing!", when there is no root.
engine::GameObject* HubHost();
} // namespace hub_detail

/// An event hub: a process-wide component, created on first use on the client root's object, that
/// hands each announced Response to the listeners registered for its Type. `Traits` defines Type,
/// Status and Response. All operations do nothing while the hub cannot be created.
template <class Hub, class Traits> class EventHub : public engine::Component, public Traits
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
        if (Hub* hub = instance.Get()) return hub;
        engine::GameObject* host = hub_detail::HubHost();
        if (host == nullptr)
        {
            instance.Reset();
            return nullptr;
        }
        Hub& hub = host->AddComponent<Hub>();
        instance = &hub;
        hub.InitDictionary();
        return &hub;
    }

    void InitDictionary()
    {
        if (!dictionary) dictionary.emplace();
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
        Hub* hub = Instance();
        if (hub == nullptr) return;
        auto it = hub->dictionary->find(type);
        if (it != hub->dictionary->end()) it->second.Remove(listener);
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
        Hub* hub = Instance();
        if (hub == nullptr) return;
        auto it = hub->dictionary->find(type);
        if (it == hub->dictionary->end()) return;
        it->second.Invoke(response);
    }

    /// Listeners registered for the type (0 when the hub cannot be created).
    static std::size_t ListenerCount(Type type)
    {
        Hub* hub = Instance();
        if (hub == nullptr) return 0;
        auto it = hub->dictionary->find(type);
        return it == hub->dictionary->end() ? 0 : it->second.Count();
    }
};

} // namespace Zelvor::Network::Events
