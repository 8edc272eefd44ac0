/*
 * Implements the hierarchy, activity and component operations of a scene node. SetActive and
 * Attach record the new state here first and then call the world, which acts on what it finds.
 */
#include "engine/core/game_object.hpp"

#include "engine/core/world.hpp"

#include <algorithm>

namespace engine {

GameObject::GameObject(World& world, std::string name) : world_(world), name_(std::move(name)) {}

GameObject::~GameObject() = default;

void GameObject::SetParent(GameObject* parent, bool keepWorldPosition)
{
    for (GameObject* p = parent; p; p = p->parent_)
        if (p == this) return; // an object cannot become its own descendant
    // Taken before the move, since afterwards they would be worked out through the new parent.
    // Scale is not carried over.
    const Vec3 worldPosition = transform_.Position();
    const Vec3 worldAngles = transform_.EulerAngles();
    world_.Reparent(*this, parent);
    if (keepWorldPosition)
    {
        transform_.SetPosition(worldPosition);
        transform_.SetEulerAngles(worldAngles);
    }
}

GameObject* GameObject::FindChild(std::string_view name) const
{
    auto it = std::find_if(children_.begin(), children_.end(), [&](GameObject* c) { return c->name_ == name; });
    return it == children_.end() ? nullptr : *it;
}

GameObject* GameObject::FindDescendant(std::string_view name) const
{
    for (GameObject* child : children_)
    {
        if (child->name_ == name) return child;
        if (GameObject* found = child->FindDescendant(name)) return found;
    }
    return nullptr;
}

void GameObject::SetActive(bool active)
{
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    world_.PropagateActive(*this);
}

void GameObject::Attach(std::unique_ptr<Component> component)
{
    Component& ref = *component;
    // The owner must be set before the world is told, because Awake may run inside that call and
    // use gameObject().
    ref.owner_ = this;
    components_.push_back(std::move(component));
    world_.AttachComponent(*this, ref);
}

} // namespace engine
