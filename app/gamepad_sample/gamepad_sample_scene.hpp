#pragma once

namespace engine {
class SceneManager;
}

namespace gamepad_sample {

/// "Gamepad": a figure walks over a meadow with the arrow keys or the on-screen stick and hops or
/// waves with space or the on-screen button; sprite buttons switch the stick's mode and the
/// figure's faction and show a rescaled copy of the meadow. Built from scenes/gamepad.json; not
/// part of the game's catalogue.
void RegisterGamepadSampleScene(engine::SceneManager& scenes);

} // namespace gamepad_sample
