#pragma once

#include <functional>

namespace engine {
class SceneManager;
class World;
} // namespace engine

/// Registers every scene of the game in build order: the startup scene "0 Startup", then
/// "1 Home", "2 Campaign", "3 Battle" and "4 Summary". Each scene is laid out by its file in
/// content/scenes/; `registerBattle` registers the battle scene (the battle's own library does).
void RegisterGameScenes(engine::SceneManager& scenes, const std::function<void(engine::SceneManager&)>& registerBattle);

/// The flow's components (and the toolkit's and input's that its scenes use) for object
/// descriptions built in `world`.
void RegisterFlowComponents(engine::World& world);
