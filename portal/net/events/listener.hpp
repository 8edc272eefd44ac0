#pragma once

#include "engine/core/component.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/object.hpp"
#include "engine/core/world.hpp"

#include <concepts>
#include <memory>
#include <vector>

namespace Zelvor::Network::Events {

/// A method of a target object that takes a hub's Response. Two listeners are equal when they name
/// the same target and the same method, however they were made.
template <class Response> class Listener
{
  public:
    template <class Target>
    requires std::derived_from<Target, engine::Object>
    static Listener Of(Target& target, void (Target::*method)(const Response&))
    {
        Listener listener;
        listener.target_ = static_cast<const engine::Object&>(target).Id();
        listener.method_ = std::make_shared<Method<Target>>(method);
        listener.same_ = &Same<Target>;
        listener.call_ = &Call<Target>;
        return listener;
    }

    friend bool operator==(const Listener& a, const Listener& b)
    {
        return a.target_ == b.target_ && a.same_ == b.same_ && a.same_ != nullptr &&
               a.same_(a.method_.get(), b.method_.get());
    }

    /// False once the target is destroyed, also while its destruction waits for the end of the frame.
    bool TargetAlive() const
    {
        engine::Object* object = engine::Object::Resolve(target_);
        if (object == nullptr) return false;
        if (auto* component = dynamic_cast<engine::Component*>(object))
            return engine::World::IsFindable(component, true);
        if (auto* gameObject = dynamic_cast<engine::GameObject*>(object)) return !gameObject->IsBeingDestroyed();
        return true;
    }

    /// Calls the method when the target is alive; does nothing otherwise.
    void operator()(const Response& response) const
    {
        if (call_ != nullptr && TargetAlive()) call_(*engine::Object::Resolve(target_), method_.get(), response);
    }

  private:
    template <class Target> using Method = void (Target::*)(const Response&);

    template <class Target> static bool Same(const void* a, const void* b)
    {
        return *static_cast<const Method<Target>*>(a) == *static_cast<const Method<Target>*>(b);
    }
    template <class Target> static void Call(engine::Object& object, const void* method, const Response& response)
    {
        if (auto* target = dynamic_cast<Target*>(&object))
            (target->**static_cast<const Method<Target>*>(method))(response);
    }

    engine::HandleId target_;
    std::shared_ptr<const void> method_;
    bool (*same_)(const void*, const void*) = nullptr;
    void (*call_)(engine::Object&, const void*, const Response&) = nullptr;
};

/// The listeners of one hub type, called in the order they were added.
template <class Response> class Event
{
  public:
    void Add(Listener<Response> listener) { listeners_.push_back(std::move(listener)); }
    void Remove(const Listener<Response>& listener) { std::erase(listeners_, listener); }

    /// Calls the listeners registered when the call began: ones added meanwhile wait for the next
    /// call, ones removed meanwhile still hear this one, unless their target has been destroyed.
    void Invoke(const Response& response) const
    {
        const std::vector<Listener<Response>> snapshot = listeners_;
        for (const auto& listener : snapshot)
            listener(response);
    }

    std::size_t Count() const { return listeners_.size(); }

  private:
    std::vector<Listener<Response>> listeners_;
};

} // namespace Zelvor::Network::Events
