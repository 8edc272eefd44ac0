#pragma once

#include "engine/core/component.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/handle.hpp"
#include "portal/net/events/listener.hpp"

#include <map>
#include <optional>

namespace Zelvor::Events {

/// An event hub of the shell: like the client's hubs, but it lives on the object that `Hub::FindHost()`
/// names (the overlay, the transition, the host), created there on first use. FindHost logs its own
/// error and returns nullptr when that object is missing; the hub then neither stores nor delivers.
template <class Hub, class Traits> class ShellEventHub : public engine::Component, public Traits
{
  public:
    using Type = typename Traits::Type;
    using Status = typename Traits::Status;
    using Response = typename Traits::Response;
    using Listener = Network::Events::Listener<Response>;
    using Event = Network::Events::Event<Response>;

    static inline engine::Handle<Hub> instance;
    std::optional<std::map<Type, Event>> dictionary;

    static Hub* Instance()
    {
        if (Hub* hub = instance.Get(); hub != nullptr && !hub->gameObject().IsBeingDestroyed()) return hub;
        engine::GameObject* host = Hub::FindHost();
        if (host == nullptr)
        {
            instance.Reset();
            return nullptr;
        }
        Hub& hub = host->template AddComponent<Hub>();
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

    /// Calls the type's listeners in the order they were added; nothing for a type without any.
    static void InvokeEvent(Type type, const Response& response)
    {
        Hub* hub = Instance();
        if (hub == nullptr) return;
        auto it = hub->dictionary->find(type);
        if (it != hub->dictionary->end()) it->second.Invoke(response);
    }
};

} // namespace Zelvor::Events
