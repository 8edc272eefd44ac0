#include "battle_view/battle_scene.hpp"

#include "battle_view/battle_view_components.hpp"
#include "engine/core/scene_manager.hpp"
#include "engine/render/renderer.hpp"
#include "engine/scene/object_builder.hpp"
#include "game/battle_rules.hpp"
#include "game/game_content.hpp"

void RegisterBattleScene(engine::SceneManager& scenes, std::function<void(engine::World&)> registerLogic)
{
    scenes.Register(battleSceneName, [registerLogic = std::move(registerLogic)](engine::World& world) {
        RegisterBattleViewComponents(world);
        if (registerLogic) registerLogic(world);
        engine::BuildScene(world, battleSceneLayout);
    });
    // The level's full-screen background is decoded while the scene before the battle fades out.
    scenes.SetPreparer(battleSceneName, [] {
        engine::Renderer* renderer = engine::Renderer::Current();
        const GameContent* content = GameContent::Shared();
        if (renderer == nullptr || content == nullptr) return;
        if (const LevelSO* level = BattleRules::CurrentLevel(content->gameConfig());
            level != nullptr && !level->backgroundVisual.empty())
            renderer->PrepareForNextScene(level->backgroundVisual);
    });
}
