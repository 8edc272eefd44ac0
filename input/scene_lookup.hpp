#pragma once
#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"

#include <string_view>

/// The object a scene-data reference names: the owner itself for "" or ".", else the owner's
/// descendant of that name, else the first object of that name anywhere in the scene (inactive
/// ones too); nullptr when there is none.
inline engine::GameObject* FindSceneObject(engine::GameObject& owner, std::string_view name)
{
    if (name.empty() || name == ".") return &owner;
    if (engine::GameObject* below = owner.FindDescendant(name)) return below;
    if (engine::GameObject* active = owner.world().Find(name)) return active;
    for (engine::GameObject* root : owner.world().Roots())
    {
        if (root->name() == name) return root;
        if (engine::GameObject* found = root->FindDescendant(name)) return found;
    }
    return nullptr;
}
