/*
 * Registers the demo scene under a name, with a callback that fills the world.
 */
#include "app/demo/demo_scene.hpp"

#include "app/demo/demo_components.hpp"
#include "engine/core/component_registry.hpp"
#include "engine/core/scene_manager.hpp"
#include "engine/scene/object_builder.hpp"

namespace demo {

void RegisterDemoScenes(engine::SceneManager& scenes)
{
    scenes.Register("0 Demo", [](engine::World& world) {
        // Component types go in first, because the scene description is built from them.
        RegisterDemoComponents(world.componentTypes());
        engine::BuildScene(world, "scenes/demo.json");
    });
}

} // namespace demo
