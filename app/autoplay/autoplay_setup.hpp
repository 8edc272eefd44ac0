#pragma once

#include "engine/core/event.hpp"
#include "game/game_controller.hpp"

#include <optional>

namespace engine {
class Engine;
}

namespace app {

/// Puts an Autoplayer into every battle scene the engine loads. With a faction, the battle fights
/// a Skirmish on the Skirmish level as that faction instead of the scene's simulated values.
[[nodiscard]] engine::Subscription AttachAutoplayer(engine::Engine& engine,
                                                    std::optional<GameController::GameFaction> faction);

} // namespace app
