#pragma once
#include "app/app_options.hpp"
#include "engine/core/scene_manager.hpp"

#include <functional>

namespace app {

/// Runs the game as the options ask: sets up the engine, registers the scenes, plays until quit.
/// Returns the process exit code (non-zero after a start-up error or a failed script step).
int RunApp(const AppOptions& options, const std::function<void(engine::SceneManager&)>& registerScenes);

} // namespace app
