/*
 * Runs objects and components from creation to removal. New components are woken at once or held
 * until the outermost set-up scope closes, then enabled, queued for their first Start and driven
 * by the per-frame passes. Destruction is only a mark and a queue entry until FlushDestroyed,
 * which runs the callbacks, unlinks the objects and frees them last. Callbacks can re-enter nearly
 * all of this, so the code sets state flags before calling out, walks lists through handles or
 * indexes, and blanks component entries instead of erasing them mid-pass.
 */
#include "engine/core/world.hpp"

#include "engine/core/component_registry.hpp"

#include <algorithm>
#include <unordered_map>

namespace engine {

World::World(Time& time, Engine* engine) : time_(time), engine_(engine), sequences_(time) {}

World::~World()
{
    // Done in the destructor body, while the members that OnDisable and OnDestroy may reach
    // through the world still exist.
    DestroyAll();
}

GameObject& World::CreateObject(std::string name, GameObject* parent)
{
    objects_.push_back(std::make_unique<GameObject>(*this, std::move(name)));
    GameObject& object = *objects_.back();
    if (parent)
    {
        object.parent_ = parent;
        parent->children_.push_back(&object);
        object.activeInHierarchy_ = parent->activeInHierarchy_;
        // A child made under a doomed parent is doomed too, so WakeComponent refuses its
        // components and they never get an Awake.
        if (parent->destroyPending_) MarkDestroyPending(object);
    }
    return object;
}

GameObject& World::Instantiate(const Template& objectTemplate, GameObject* parent, Vec3 position, Vec3 eulerAngles,
                               std::string name)
{
    return Instantiate(objectTemplate, parent, position, eulerAngles, Space::Local, std::move(name));
}

GameObject& World::Instantiate(const Template& objectTemplate, GameObject* parent, Vec3 position, Vec3 eulerAngles,
                               Space space, std::string name)
{
    // Opened before the object exists, so the template's components wait until the transform below
    // is set and Awake sees the final placement. Inside an outer scope they wait for that one
    // instead.
    SetupScope scope(*this);
    GameObject& root = CreateObject(std::move(name), parent);
    if (objectTemplate) objectTemplate(root);
    if (space == Space::World)
    {
        // These setters convert through the parent, so the parent link made by CreateObject has to
        // be in place already.
        root.transform().SetPosition(position);
        root.transform().SetEulerAngles(eulerAngles);
    }
    else
    {
        root.transform().localPosition = position;
        root.transform().localEulerAngles = eulerAngles;
    }
    return root;
}

ComponentRegistry& World::componentTypes()
{
    if (!componentTypes_) componentTypes_ = std::make_unique<ComponentRegistry>();
    return *componentTypes_;
}

World::SetupScope::~SetupScope()
{
    // Scopes nest by count, and only the close that brings the depth to zero wakes anything.
    if (--world_.setupDepth_ == 0) world_.WakePending();
}

namespace {
// Where an object stands in a depth-first walk of the hierarchy: its root's place in creation order,
// then its place among its siblings at each level down.
std::vector<std::size_t> HierarchyPath(const GameObject& object,
                                       const std::unordered_map<const GameObject*, std::size_t>& rootOrder)
{
    // Collected from the object up to its root and then reversed. The first child of the second
    // child of the root at index 4 gives {4, 1, 0}. Compared element by element, {4} sorts before
    // {4, 1}, which puts parents ahead of their children.
    std::vector<std::size_t> path;
    const GameObject* o = &object;
    for (; o->Parent(); o = o->Parent())
    {
        const auto& siblings = o->Parent()->Children();
        path.push_back(static_cast<std::size_t>(std::find(siblings.begin(), siblings.end(), o) - siblings.begin()));
    }
    const auto it = rootOrder.find(o);
    path.push_back(it == rootOrder.end() ? 0 : it->second);
    std::reverse(path.begin(), path.end());
    return path;
}
} // namespace

void World::WakePending()
{
    // Taken out first: an Awake that opens a set-up scope of its own wakes only what it made.
    std::vector<Handle<Component>> pending;
    pending.swap(pendingWake_);
    std::unordered_map<const GameObject*, std::size_t> rootOrder;
    for (std::size_t i = 0; i < objects_.size(); ++i)
        if (!objects_[i]->parent_) rootOrder.emplace(objects_[i].get(), i);
    std::unordered_map<const GameObject*, std::vector<std::size_t>> paths;
    std::vector<std::pair<const std::vector<std::size_t>*, Component*>> order;
    order.reserve(pending.size());
    for (const auto& handle : pending)
        if (Component* c = handle.Get())
        {
            // The path is computed once per object and shared by its components. The order list
            // keeps pointers to these mapped vectors, which stay valid because unordered_map does
            // not move its elements when it rehashes.
            auto [it, fresh] = paths.try_emplace(&c->gameObject());
            if (fresh) it->second = HierarchyPath(c->gameObject(), rootOrder);
            order.emplace_back(&it->second, c);
        }
    // Parents before children, siblings in order; components of one object keep the order added.
    std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return *a.first < *b.first; });
    // Turned back into handles because each Awake runs outside code that may get rid of a
    // component further down the list.
    std::vector<Handle<Component>> sorted;
    sorted.reserve(order.size());
    for (const auto& entry : order)
        sorted.emplace_back(entry.second);
    for (const auto& handle : sorted)
        if (Component* c = handle.Get()) WakeComponent(*c);
}

void World::AttachComponent(GameObject& owner, Component& component)
{
    // Registered even if it cannot wake yet, because this list sets the update order and serves
    // the type searches.
    components_.push_back(&component);
    if (setupDepth_ > 0)
        pendingWake_.emplace_back(&component);
    else if (owner.activeInHierarchy_)
        WakeComponent(component);
}

void World::WakeComponent(Component& component)
{
    GameObject& owner = component.gameObject();
    // A component on an inactive object is simply left asleep; PropagateActive comes back here
    // when the object becomes active.
    if (component.destroyPending_ || owner.destroyPending_ || !owner.activeInHierarchy_) return;
    if (!component.awoken_)
    {
        // Set before the call, so that a re-entrant wake from inside Awake cannot run it twice.
        component.awoken_ = true;
        component.Awake();
    }
    EnableComponent(component);
}

void World::EnableComponent(Component& component)
{
    GameObject& owner = component.gameObject();
    // Checked afresh because Awake may just have disabled the component, deactivated its object or
    // asked for destruction. The enabledActive_ test keeps OnEnable and OnDisable in strict
    // alternation.
    if (!component.awoken_ || !component.enabled_ || component.enabledActive_ || component.destroyPending_ ||
        owner.destroyPending_ || !owner.activeInHierarchy_)
        return;
    component.enabledActive_ = true;
    component.OnEnable();
    // Start happens once in a component's life, and startQueued_ stops an off-and-on toggle before
    // RunStarts from queueing it twice.
    if (!component.started_ && !component.startQueued_)
    {
        component.startQueued_ = true;
        startQueue_.emplace_back(&component);
    }
}

void World::DisableComponent(Component& component, bool stopSequences)
{
    if (component.enabledActive_)
    {
        component.enabledActive_ = false;
        component.OnDisable();
    }
    // Outside the test above, so sequences still end for a component that was already disabled.
    if (stopSequences) sequences_.StopAllOwnedBy(component.Id());
}

void World::PropagateActive(GameObject& object)
{
    const bool parentActive = object.parent_ ? object.parent_->activeInHierarchy_ : true;
    const bool nowActive = parentActive && object.activeSelf_;
    // No change here means no change below, so the walk stops. A child with activeSelf_ false
    // stays inactive when its parent turns on, and its whole subtree is left alone.
    if (nowActive == object.activeInHierarchy_) return;
    object.activeInHierarchy_ = nowActive;

    // Handles, because callbacks may destroy or add components and children while we walk.
    std::vector<Handle<Component>> components;
    for (const auto& c : object.components_)
        components.emplace_back(c.get());
    for (auto& handle : components)
    {
        Component* c = handle.Get();
        // If a callback flipped the object back, the nested call has already dealt with its
        // components, so the remaining ones are skipped.
        if (!c || object.activeInHierarchy_ != nowActive) continue;
        if (nowActive)
        {
            // During set-up, a first wake joins the queue to keep hierarchy order. A duplicate
            // entry does no harm, because the awoken_ and enabledActive_ flags make the second
            // wake do nothing.
            if (setupDepth_ > 0 && !c->awoken_)
                pendingWake_.push_back(handle);
            else
                WakeComponent(*c);
        }
        else
        {
            DisableComponent(*c, true);
        }
    }
    std::vector<Handle<GameObject>> children(object.children_.begin(), object.children_.end());
    // A callback may have moved the child elsewhere, and Reparent then settled its state under the
    // new parent.
    for (auto& child : children)
        if (GameObject* o = child.Get(); o && o->parent_ == &object) PropagateActive(*o);
}

void World::Reparent(GameObject& object, GameObject* parent)
{
    // Only the link changes. The local transform is kept, so the object's world placement follows
    // the new parent.
    if (object.parent_ == parent) return;
    if (object.parent_) std::erase(object.parent_->children_, &object);
    object.parent_ = parent;
    if (parent)
    {
        parent->children_.push_back(&object);
        // DestroyTransient reads this flag on roots only. Clearing it means an object detached
        // again later does not survive scene loads by surprise.
        object.persistent_ = false;
    }
    PropagateActive(object);
}

void World::MarkPersistent(GameObject& object)
{
    GameObject* root = &object;
    while (root->parent_)
        root = root->parent_;
    root->persistent_ = true;
}

GameObject* World::Find(std::string_view name) const
{
    for (const auto& o : objects_)
        if (!o->dead_ && !o->destroyPending_ && o->activeInHierarchy_ && o->name() == name) return o.get();
    return nullptr;
}

std::vector<GameObject*> World::Roots() const
{
    std::vector<GameObject*> roots;
    for (const auto& o : objects_)
        if (!o->parent_ && !o->dead_) roots.push_back(o.get());
    return roots;
}

template <class Fn> void World::ForEachLive(Fn&& fn)
{
    // Components added during the pass wait for the next frame.
    const std::size_t count = components_.size();
    // Goes by index because a callback may add components and make the vector reallocate.
    // Destroyed entries are null, and components not yet started are passed over, so no update
    // comes before Start.
    for (std::size_t i = 0; i < count; ++i)
        if (Component* c = components_[i]; c && c->started_ && c->IsActiveAndEnabled()) fn(*c);
}

void World::RunFixedUpdates()
{
    ForEachLive([](Component& c) { c.FixedUpdate(); });
}

void World::RunStarts()
{
    // The size is read again on each turn, so components enabled by a Start call get their own
    // Start in this same pass.
    for (std::size_t i = 0; i < startQueue_.size(); ++i)
    {
        Component* c = startQueue_[i].Get();
        if (!c) continue;
        // Cleared before the checks, so a component found disabled here can be queued again when
        // it is next enabled.
        c->startQueued_ = false;
        if (c->started_ || !c->IsActiveAndEnabled()) continue;
        c->started_ = true;
        c->Start();
    }
    startQueue_.clear();
}

void World::RunUpdates()
{
    ForEachLive([](Component& c) { c.Update(); });
}

void World::RunLateUpdates()
{
    ForEachLive([](Component& c) { c.LateUpdate(); });
}

void World::MarkDestroyPending(GameObject& object)
{
    object.destroyPending_ = true;
    for (GameObject* child : object.children_)
        MarkDestroyPending(*child);
}

void World::Destroy(GameObject& object)
{
    if (object.destroyPending_) return;
    MarkDestroyPending(object);
    // Only the top object is queued; its descendants are marked and go with it in DestroyNow.
    destroyQueue_.emplace_back(&object);
}

void World::Destroy(Component& component)
{
    if (component.destroyPending_) return;
    component.destroyPending_ = true;
    componentDestroyQueue_.emplace_back(&component);
}

void World::DestroyNow(GameObject& object)
{
    if (object.dead_) return;
    object.dead_ = true;
    object.destroyPending_ = true;
    // Handles, because OnDisable and OnDestroy may add or destroy components while we walk.
    std::vector<Handle<Component>> components;
    for (const auto& c : object.components_)
        components.emplace_back(c.get());
    for (const auto& handle : components)
        if (Component* c = handle.Get())
        {
            DisableComponent(*c, true);
            // OnDestroy is paired with Awake, so a component that never woke gets neither.
            if (c->awoken_) c->OnDestroy();
        }
    // Children go before the parent lets go of them; callbacks above may have added children.
    while (!object.children_.empty())
    {
        GameObject* child = object.children_.back();
        // The recursive call removes the child from this list, which is what lets the loop end.
        DestroyNow(*child);
    }
    if (object.parent_) std::erase(object.parent_->children_, &object);
    object.parent_ = nullptr;
    // Blanked in place, since erasing would shift the indexes of a ForEachLive pass that may be
    // running.
    for (const auto& c : object.components_)
        std::replace(components_.begin(), components_.end(), c.get(), static_cast<Component*>(nullptr));
    needsCompaction_ = true;
}

void World::DestroyComponentNow(Component& component)
{
    DisableComponent(component, true);
    if (component.awoken_) component.OnDestroy();
    std::replace(components_.begin(), components_.end(), &component, static_cast<Component*>(nullptr));
    auto& owned = component.gameObject().components_;
    // This frees the component, so its entry in the update list has to be blanked first and the
    // reference must not be used afterwards.
    std::erase_if(owned, [&](const std::unique_ptr<Component>& c) { return c.get() == &component; });
    needsCompaction_ = true;
}

void World::FreeDeadObjects()
{
    // Keeps the survivors in creation order, on which Find, Roots and the wake order depend.
    std::erase_if(objects_, [](const std::unique_ptr<GameObject>& o) { return o->dead_; });
    if (needsCompaction_)
    {
        std::erase(components_, nullptr);
        needsCompaction_ = false;
    }
}

void World::FlushDestroyed()
{
    // Destruction callbacks may destroy more; keep going until nothing is left.
    while (!destroyQueue_.empty() || !componentDestroyQueue_.empty())
    {
        auto components = std::move(componentDestroyQueue_);
        // A moved-from vector has no guaranteed contents; clearing it gives requests made by the
        // callbacks an empty queue for the next round.
        componentDestroyQueue_.clear();
        for (auto& handle : components)
            if (Component* c = handle.Get(); c && !c->gameObject().dead_) DestroyComponentNow(*c);
        auto objects = std::move(destroyQueue_);
        destroyQueue_.clear();
        for (auto& handle : objects)
            if (GameObject* o = handle.Get()) DestroyNow(*o);
    }
    FreeDeadObjects();
}

void World::DestroyTransient()
{
    for (GameObject* root : Roots())
        if (!root->persistent_) Destroy(*root);
    FlushDestroyed();
}

void World::DestroyAll()
{
    for (GameObject* root : Roots())
        Destroy(*root);
    FlushDestroyed();
    // Disabling stopped each component's own sequences; this ends what remains, such as one
    // started from OnDestroy.
    sequences_.StopAll();
}

} // namespace engine
