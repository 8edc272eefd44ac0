/*
 * Stores component recipes by name in an ordered map whose transparent comparison lets a
 * string_view be looked up without building a string, and which lists its names in sorted order.
 */
#include "engine/core/component_registry.hpp"

namespace engine {

void ComponentRegistry::Add(std::string name, Entry entry)
{
    entries_.insert_or_assign(std::move(name), std::move(entry));
}

const ComponentRegistry::Entry* ComponentRegistry::Find(std::string_view name) const
{
    auto it = entries_.find(name);
    return it == entries_.end() ? nullptr : &it->second;
}

std::vector<std::string> ComponentRegistry::Names() const
{
    std::vector<std::string> names;
    for (const auto& [name, entry] : entries_)
        names.push_back(name);
    return names;
}

} // namespace engine
