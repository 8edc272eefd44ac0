#pragma once
#include <functional>

namespace engine {
class SceneManager;
class World;
} // namespace engine

/// The battle scene's name in the catalogue.
inline constexpr const char* battleSceneName = "3 Battle";
/// The battle scene's layout.
inline constexpr const char* battleSceneLayout = "scenes/battle.json";

/// Registers "3 Battle": the table's components and, through `registerLogic`, the battle logic's
/// components (Battle, Battlefield, BattleHand) in the new world, then builds the layout.
void RegisterBattleScene(engine::SceneManager& scenes, std::function<void(engine::World&)> registerLogic);
