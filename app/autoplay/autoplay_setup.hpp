#pragma once

#include "engine/core/event.hpp"
#include "game/game_controller.hpp"

#include <optional>
#include <string>

namespace engine {
class Engine;
}

namespace app {

/// Plays the whole game from whichever scene loads: the menu scenes through SceneAutoplayer, every
/// battle through an Autoplayer, with `faction` (Hussites when unset) as the player's side of each
/// new campaign. A run that starts in the battle scene with a faction fights a Skirmish on the
/// Skirmish level as that faction instead of the scene's simulated values.
[[nodiscard]] engine::Subscription AttachAutoplayer(engine::Engine& engine,
                                                    std::optional<GameController::GameFaction> faction,
                                                    const std::string& firstScene);

} // namespace app
