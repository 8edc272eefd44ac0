/*
 * Registers the gamepad sample's scene under a name, with a callback that fills the world.
 */
#include "app/gamepad_sample/gamepad_sample_scene.hpp"

#include "app/gamepad_sample/gamepad_sample_components.hpp"
#include "engine/core/scene_manager.hpp"
#include "engine/core/world.hpp"
#include "engine/scene/object_builder.hpp"

namespace gamepad_sample {

void RegisterGamepadSampleScene(engine::SceneManager& scenes)
{
    scenes.Register("Gamepad", [](engine::World& world) {
        // The builder needs the component types before it reads the description, so this call
        // stays first.
        RegisterGamepadSampleComponents(world.componentTypes());
        engine::BuildScene(world, "scenes/gamepad.json");
    });
}

} // namespace gamepad_sample
