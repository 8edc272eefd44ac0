/*
 * Registers a bare scene that creates one empty object and logs the winning faction, which is read
 * when the scene is built and not when it is registered.
 */
#include "app/summary_placeholder.hpp"

#include "engine/core/scene_manager.hpp"
#include "engine/core/world.hpp"
#include "engine/log/format.hpp"
#include "engine/log/log.hpp"
#include "game/game_controller.hpp"

namespace app {

void RegisterSummaryPlaceholder(engine::SceneManager& scenes)
{
    scenes.Register("4 Summary", [](engine::World& world) {
        world.CreateObject("Summary placeholder");
        engine::Log::Info(engine::Format("Summary placeholder: the last battle was won by {0}",
                                         ToText(GameController::LastBattleWonByFaction)));
    });
}

} // namespace app
