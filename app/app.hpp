#pragma once
#include "app/app_options.hpp"
#include "engine/core/scene_manager.hpp"

#include <functional>

namespace engine {
class Engine;
}

namespace app {

/// Runs the game as the options ask: sets up the engine, registers the scenes, plays until quit.
/// `checkContent`, when given, looks over the content before the first scene loads; false (it
/// has logged why) refuses the start with exit code 2. Returns the process exit code (non-zero
/// after a start-up error or a failed script step).
int RunApp(const AppOptions& options, const std::function<void(engine::SceneManager&)>& registerScenes,
           const std::function<bool(engine::Engine&)>& checkContent = {});

} // namespace app
