/*
 * Compares a new list of trigger overlaps with the remembered one and reports the differences to
 * the components on both objects. Update installs the new set before it calls any handler, so a
 * handler that leads to Remove changes the current state and not a stale one. Two flags in each
 * entry record which side has been told of the entry, and exits go only to those sides.
 */
#include "engine/physics/trigger_contacts.hpp"

#include "engine/core/game_object.hpp"
#include "engine/physics/collider_2d.hpp"

namespace engine {

namespace {
// Components of an object, as handles: handlers may add or destroy components while we walk.
std::vector<Handle<Component>> ComponentsOf(const GameObject& object)
{
    std::vector<Handle<Component>> components;
    for (const auto& c : object.Components())
        components.emplace_back(c.get());
    return components;
}
} // namespace

void TriggerContacts::Update(const std::vector<Overlap>& now)
{
    std::map<Key, Entry> next;
    std::vector<Key> entered;
    for (const Overlap& o : now)
    {
        const Key key{o.firstKey, o.secondKey};
        // A known pair keeps its old entry and flags: with (1,2) current and (1,2), (1,3) in
        // `now`, only (1,3) is entered. A pair listed twice fails the second emplace and so is not
        // entered again.
        if (const auto it = current_.find(key); it != current_.end())
            next.emplace(key, it->second);
        else if (next.emplace(key, Entry{o.first, o.second, false, false}).second)
            entered.push_back(key);
    }
    std::vector<Entry> left;
    for (const auto& [key, entry] : current_)
        if (!next.contains(key)) left.push_back(entry);
    current_ = std::move(next);

    for (const Entry& entry : left)
        DeliverExits(entry);
    for (const Key& key : entered)
        DeliverEnter(key);
}

void TriggerContacts::DeliverEnter(const Key& key)
{
    for (int side = 0; side < 2; ++side)
    {
        // Looked up again for each side: a handler may have switched either collider off.
        const auto it = current_.find(key);
        // The flag is set before the handlers run, so if one of them removes the pair, this side
        // still gets its exit, while a second side not yet reached gets neither call.
        if (it == current_.end()) return;
        (side == 0 ? it->second.firstEntered : it->second.secondEntered) = true;
        const Handle<Collider2D> self = side == 0 ? it->second.first : it->second.second;
        const Handle<Collider2D> other = side == 0 ? it->second.second : it->second.first;
        if (!self || !other || self->gameObject().IsBeingDestroyed()) continue;
        for (const Handle<Component>& component : ComponentsOf(self->gameObject()))
        {
            // A handler may have switched either collider off; its exit has then been reported.
            if (!current_.contains(key) || !self || !other) return;
            if (Component* c = component.Get()) ComponentEvents::TriggerEnter(*c, *other);
        }
    }
}

void TriggerContacts::DeliverExits(const Entry& entry)
{
    if (entry.firstEntered) DeliverExit(entry.first, entry.second);
    if (entry.secondEntered) DeliverExit(entry.second, entry.first);
}

void TriggerContacts::DeliverExit(const Handle<Collider2D>& self, const Handle<Collider2D>& other)
{
    if (!self || !other || self->gameObject().IsBeingDestroyed()) return;
    for (const Handle<Component>& component : ComponentsOf(self->gameObject()))
    {
        if (!self || !other) return;
        if (Component* c = component.Get()) ComponentEvents::TriggerExit(*c, *other);
    }
}

void TriggerContacts::Remove(const Collider2D& collider)
{
    // Entries are copied out and erased before any exit is reported, so a handler may change the
    // map without upsetting this walk, and a nested Remove does not report the same pair again.
    std::vector<Entry> left;
    for (auto it = current_.begin(); it != current_.end();)
    {
        if (it->second.first.Get() == &collider || it->second.second.Get() == &collider)
        {
            left.push_back(it->second);
            it = current_.erase(it);
        }
        else
        {
            ++it;
        }
    }
    for (const Entry& entry : left)
        DeliverExits(entry);
}

bool TriggerContacts::Overlapping(const Collider2D& a, const Collider2D& b) const
{
    // Callers have colliders rather than registration numbers, so this scans every entry and
    // accepts the pair in either order.
    for (const auto& [key, entry] : current_)
        if ((entry.first.Get() == &a && entry.second.Get() == &b) ||
            (entry.first.Get() == &b && entry.second.Get() == &a))
            return true;
    return false;
}

} // namespace engine
