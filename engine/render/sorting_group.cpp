/*
 * Finds the group that governs an object's drawing order and counts enabled groups through
 * OnEnable and OnDisable, which must stay paired for AnyEnabled to be right.
 */
#include "engine/render/sorting_group.hpp"

#include "engine/core/game_object.hpp"
#include "engine/render/renderable.hpp"

namespace engine {

SortingGroup::SortingGroup() : creationOrder_(Renderable::TakeCreationOrder()) {}

const SortingGroup* SortingGroup::Nearest(const GameObject& object)
{
    // The search starts at the object itself and passes over disabled groups.
    for (const GameObject* o = &object; o; o = o->Parent())
        for (const auto& c : o->Components())
            if (auto* group = dynamic_cast<const SortingGroup*>(c.get()); group && group->IsActiveAndEnabled())
                return group;
    return nullptr;
}

void SortingGroup::OnEnable()
{
    ++enabledCount_;
}

void SortingGroup::OnDisable()
{
    --enabledCount_;
}

} // namespace engine
