#pragma once
#include "engine/core/component.hpp"
#include "engine/core/handle.hpp"
#include "engine/core/transform.hpp"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class World;

/// A named node of the scene hierarchy with a transform and components. Created and destroyed
/// through its World; keep a Handle<GameObject> to refer to it across frames.
class GameObject final : public Object
{
  public:
    GameObject(World& world, std::string name);
    ~GameObject() override;

    const std::string& name() const { return name_; }
    void SetName(std::string name) { name_ = std::move(name); }
    const std::string& tag() const { return tag_; }
    void SetTag(std::string tag) { tag_ = std::move(tag); }
    bool CompareTag(std::string_view tag) const { return tag_ == tag; }
    /// Physics layer (0..31) used by hit tests and trigger filtering.
    int layer() const { return layer_; }
    void SetLayer(int layer) { layer_ = layer; }

    Transform& transform() { return transform_; }
    const Transform& transform() const { return transform_; }
    World& world() const { return world_; }

    GameObject* Parent() const { return parent_; }
    /// Moves the object under a new parent (nullptr for the root); keeps its world position if asked.
    void SetParent(GameObject* parent, bool keepWorldPosition = false);
    const std::vector<GameObject*>& Children() const { return children_; }
    std::size_t ChildCount() const { return children_.size(); }
    GameObject* Child(std::size_t index) const { return index < children_.size() ? children_[index] : nullptr; }
    /// The first direct child with this name, or nullptr.
    GameObject* FindChild(std::string_view name) const;
    /// The first descendant (depth first) with this name, or nullptr.
    GameObject* FindDescendant(std::string_view name) const;

    bool ActiveSelf() const { return activeSelf_; }
    bool ActiveInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);
    /// True from the moment it is destroyed until the end of the frame, when it goes away.
    bool IsBeingDestroyed() const { return destroyPending_; }

    template <class T, class... Args> T& AddComponent(Args&&... args)
    {
        auto component = std::make_unique<T>(std::forward<Args>(args)...);
        T& ref = *component;
        Attach(std::move(component));
        return ref;
    }
    /// Adds a component made elsewhere (the object builder makes and fills them first).
    Component& AddComponent(std::unique_ptr<Component> component)
    {
        Component& ref = *component;
        Attach(std::move(component));
        return ref;
    }
    template <class T> T* GetComponent() const
    {
        for (const auto& c : components_)
            if (auto* typed = dynamic_cast<T*>(c.get()); typed && !c->destroyPending_) return typed;
        return nullptr;
    }
    template <class T> std::vector<T*> GetComponents() const
    {
        std::vector<T*> found;
        for (const auto& c : components_)
            if (auto* typed = dynamic_cast<T*>(c.get()); typed && !c->destroyPending_) found.push_back(typed);
        return found;
    }
    /// Searches this object, then its descendants depth first.
    template <class T> T* GetComponentInChildren(bool includeInactive = false) const
    {
        if (!includeInactive && !activeInHierarchy_) return nullptr;
        if (T* own = GetComponent<T>()) return own;
        for (GameObject* child : children_)
            if (T* found = child->GetComponentInChildren<T>(includeInactive)) return found;
        return nullptr;
    }
    template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const
    {
        std::vector<T*> found;
        CollectInChildren(found, includeInactive);
        return found;
    }
    /// Searches this object, then its ancestors.
    template <class T> T* GetComponentInParent() const
    {
        for (const GameObject* o = this; o; o = o->parent_)
            if (T* found = o->GetComponent<T>()) return found;
        return nullptr;
    }
    const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

  private:
    friend class World;

    void Attach(std::unique_ptr<Component> component);
    template <class T> void CollectInChildren(std::vector<T*>& found, bool includeInactive) const
    {
        if (!includeInactive && !activeInHierarchy_) return;
        for (T* c : GetComponents<T>())
            found.push_back(c);
        for (GameObject* child : children_)
            child->CollectInChildren(found, includeInactive);
    }

    World& world_;
    std::string name_;
    std::string tag_;
    int layer_ = 0;
    Transform transform_{*this};
    GameObject* parent_ = nullptr;
    std::vector<GameObject*> children_;
    std::vector<std::unique_ptr<Component>> components_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
    bool destroyPending_ = false;
    bool persistent_ = false;
    // Set once its destruction has run; the world frees it right after.
    bool dead_ = false;
};

} // namespace engine
