/*
 * Reloads the active scene, doing nothing when there is no current engine.
 */
#include "flow/game_debug.hpp"

#include "engine/core/engine.hpp"

void GameDebug::RestartCurrentScene()
{
    if (engine::Engine* engine = engine::Engine::CurrentOrNull())
        engine->scenes().LoadScene(engine->scenes().ActiveSceneIndex());
}
