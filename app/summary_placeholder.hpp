#pragma once

namespace engine {
class SceneManager;
}

namespace app {

/// Registers "4 Summary" as an empty scene that only logs its arrival, so a battle has somewhere to
/// end until the real Summary scene is registered in its place.
void RegisterSummaryPlaceholder(engine::SceneManager& scenes);

} // namespace app
