/*
 * Registers a callback that fills each new world in a fixed order: the view's components, then the
 * logic's if a function was given, and the layout last.
 */
#include "battle_view/battle_scene.hpp"

#include "battle_view/battle_view_components.hpp"
#include "engine/core/scene_manager.hpp"
#include "engine/scene/object_builder.hpp"

void RegisterBattleScene(engine::SceneManager& scenes, std::function<void(engine::World&)> registerLogic)
{
    scenes.Register(battleSceneName, [registerLogic = std::move(registerLogic)](engine::World& world) {
        RegisterBattleViewComponents(world);
        if (registerLogic) registerLogic(world);
        engine::BuildScene(world, battleSceneLayout);
    });
}
