#pragma once

#include "engine/core/scene_manager.hpp"

namespace engine {
class World;
} // namespace engine

/// Registers every scene of the game in build order: the startup scene "0 Startup", then
/// "1 Home", "2 Campaign", "3 Battle" and "4 Summary". Each scene is laid out by its file in
/// content/scenes/; the battle scene's builder comes from the battle's own library.
void RegisterGameScenes(engine::SceneManager& scenes, const engine::SceneBuilder& battle);

/// The flow's components (and the toolkit's and input's that its scenes use) for object
/// descriptions built in `world`.
void RegisterFlowComponents(engine::World& world);
