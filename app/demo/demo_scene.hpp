#pragma once

namespace engine {
class SceneManager;
}

namespace demo {

/// The engine demo: sprites drawn in sorting order, a text with colour markup, an eased tween,
/// a sound on click, and a box dragged over a trigger area that lights up.
void RegisterDemoScenes(engine::SceneManager& scenes);

} // namespace demo
