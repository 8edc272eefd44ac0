#pragma once
#include "engine/core/game_object.hpp"
#include "engine/core/time.hpp"
#include "engine/sequence/sequence_scheduler.hpp"

#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace engine {

class Engine;
class ComponentRegistry;

/// Whether positions and rotations given to Instantiate are relative to the parent or the world.
enum class Space
{
    Local,
    World,
};

/// An object template: fills a freshly made root object with children and components.
using Template = std::function<void(GameObject& root)>;

/// Owns every game object and runs the component moments. Everything here runs on the main thread.
class World
{
  public:
    explicit World(Time& time, Engine* engine = nullptr);
    ~World();
    World(const World&) = delete;
    World& operator=(const World&) = delete;

    Engine* engine() const { return engine_; }
    Time& time() const { return time_; }
    SequenceScheduler& sequences() { return sequences_; }

    /// Makes an object; its components wake as they are added, or when the enclosing set-up ends.
    GameObject& CreateObject(std::string name, GameObject* parent = nullptr);
    /// Copies a template into the world under a parent, at a local position and rotation.
    GameObject& Instantiate(const Template& objectTemplate, GameObject* parent = nullptr, Vec3 position = {},
                            Vec3 eulerAngles = {}, std::string name = "");
    /// The same, with the position and rotation in `space`: Space::World places the copy there in
    /// the world whatever its parent's transform.
    GameObject& Instantiate(const Template& objectTemplate, GameObject* parent, Vec3 position, Vec3 eulerAngles,
                            Space space, std::string name = "");

    /// The component types object descriptions of this world may name (see ObjectBuilder).
    ComponentRegistry& componentTypes();
    /// Destroys the object and its children at the end of the frame.
    void Destroy(GameObject& object);
    void Destroy(Component& component);
    /// Keeps a root object (and its children) alive across scene loads.
    void MarkPersistent(GameObject& object);

    /// The first component of type T in creation order (on active objects unless asked otherwise).
    template <class T> T* FindObjectOfType(bool includeInactive = false) const
    {
        for (Component* c : components_)
            if (IsFindable(c, includeInactive))
                if (auto* typed = dynamic_cast<T*>(c)) return typed;
        return nullptr;
    }
    template <class T> std::vector<T*> FindObjectsOfType(bool includeInactive = false) const
    {
        std::vector<T*> found;
        for (Component* c : components_)
            if (IsFindable(c, includeInactive))
                if (auto* typed = dynamic_cast<T*>(c)) found.push_back(typed);
        return found;
    }
    static bool IsFindable(const Component* c, bool includeInactive)
    {
        return c && !c->destroyPending_ && !c->gameObject().IsBeingDestroyed() &&
               (includeInactive || c->gameObject().ActiveInHierarchy());
    }
    /// The first active object with this name, or nullptr.
    GameObject* Find(std::string_view name) const;
    std::vector<GameObject*> Roots() const;
    std::size_t ObjectCount() const { return objects_.size(); }

    /// State an engine facility keeps for this world (a registry of its components, scratch buffers),
    /// made on first use and dropped with the world, so two worlds never see each other's parts.
    template <class T> T& Local()
    {
        auto& slot = locals_[std::type_index(typeid(T))];
        if (!slot) slot = std::make_shared<T>();
        return *static_cast<T*>(slot.get());
    }

    /// While a set-up scope is open, new components wait; on closing, they wake (and later start) depth
    /// first by hierarchy: parents before children, siblings in order, components in the order added.
    class SetupScope
    {
      public:
        explicit SetupScope(World& world) : world_(world) { ++world_.setupDepth_; }
        ~SetupScope();
        SetupScope(const SetupScope&) = delete;
        SetupScope& operator=(const SetupScope&) = delete;

      private:
        World& world_;
    };

    // Frame phases, called by the engine in this order.
    void RunFixedUpdates();
    void RunStarts();
    void RunUpdates();
    void RunLateUpdates();
    /// Carries out the destructions requested during the frame.
    void FlushDestroyed();
    /// Destroys every object not marked persistent, at once (used by scene loads).
    void DestroyTransient();
    /// Destroys everything at once.
    void DestroyAll();

  private:
    friend class GameObject;
    friend class Component;

    void AttachComponent(GameObject& owner, Component& component);
    void WakeComponent(Component& component);
    void EnableComponent(Component& component);
    void DisableComponent(Component& component, bool stopSequences);
    void PropagateActive(GameObject& object);
    void Reparent(GameObject& object, GameObject* parent);
    void MarkDestroyPending(GameObject& object);
    void DestroyNow(GameObject& object);
    void DestroyComponentNow(Component& component);
    void FreeDeadObjects();
    void WakePending();
    template <class Fn> void ForEachLive(Fn&& fn);

    Time& time_;
    Engine* engine_;
    // Declared before the objects so that it outlives every component that may still refer to it.
    std::unordered_map<std::type_index, std::shared_ptr<void>> locals_;
    SequenceScheduler sequences_;
    std::vector<std::unique_ptr<GameObject>> objects_;
    std::unique_ptr<ComponentRegistry> componentTypes_;
    // Update order: creation order. Entries of destroyed components become null until compaction.
    std::vector<Component*> components_;
    std::vector<Handle<Component>> pendingWake_;
    std::vector<Handle<Component>> startQueue_;
    std::vector<Handle<GameObject>> destroyQueue_;
    std::vector<Handle<Component>> componentDestroyQueue_;
    int setupDepth_ = 0;
    bool needsCompaction_ = false;
};

} // namespace engine
