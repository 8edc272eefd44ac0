#pragma once
#include "engine/core/object.hpp"
#include "engine/sequence/sequence.hpp"

#include <cstdint>
#include <functional>

namespace engine {

class GameObject;
class Transform;
class World;
class Collider2D;
using SequenceId = std::uint64_t;

/// A behaviour attached to a game object. The world calls its moments in this order:
///   Awake      once, when the object is first active in the hierarchy (after scene or template set-up)
///   OnEnable   each time it becomes enabled on an active object
///   Start      once, before its first Update
///   FixedUpdate, Update, LateUpdate   every physics step / frame while enabled on an active object
///   OnDisable  each time it stops being enabled or its object becomes inactive
///   OnDestroy  once, at the end of the frame in which it or its object was destroyed
/// Components set up together (a scene builder, a template) wake and start depth first by hierarchy:
/// parents before children, siblings in order, components in the order added; components added
/// outside a set-up wake at once. Frame calls run in the order components were added.
/// An object destroyed during its own set-up receives no further calls.
class Component : public Object
{
  public:
    Component() = default;
    ~Component() override = default;

    GameObject& gameObject() const { return *owner_; }
    Transform& transform() const;
    World& world() const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool value);
    /// Enabled, on an object active in the hierarchy, and not being destroyed.
    bool IsActiveAndEnabled() const;
    /// True from its OnEnable to its OnDisable: a component that was never woken (its object was
    /// hidden first) is active and enabled by its flags, yet gets neither.
    bool HasRunOnEnable() const { return enabledActive_; }

    /// Starts a timed sequence owned by this component; it runs to its first wait immediately.
    /// Returns 0 (and starts nothing) when the object is inactive.
    SequenceId StartSequence(Sequence sequence);
    void StopSequence(SequenceId id);
    void StopAllSequences();
    bool IsSequenceRunning(SequenceId id) const;
    /// Calls the action after a delay of game time (or real time); cancel with StopSequence.
    SequenceId CallLater(float seconds, std::function<void()> action, bool realTime = false);

  protected:
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void FixedUpdate() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    virtual void OnTriggerEnter2D(Collider2D& /*other*/) {}
    virtual void OnTriggerExit2D(Collider2D& /*other*/) {}

  private:
    friend class World;
    friend class GameObject;
    friend struct ComponentEvents;

    GameObject* owner_ = nullptr;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    // True between an OnEnable and its matching OnDisable.
    bool enabledActive_ = false;
    bool destroyPending_ = false;
    bool startQueued_ = false;
};

/// Entry points for engine facilities that deliver events to components (physics contacts).
struct ComponentEvents
{
    static void TriggerEnter(Component& component, Collider2D& other);
    static void TriggerExit(Component& component, Collider2D& other);
};

} // namespace engine
