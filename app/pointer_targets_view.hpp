#pragma once

namespace engine {
class Engine;
}

namespace app {

/// Offers the page the view "pointer-targets" (engine::PageBridge::View): the scene, the screen's
/// size and what a player can press or drag now, at its screen position (pixels from the top left):
/// the UI buttons a click at their centre reaches (with the flow handler they call, or ""), and in
/// a battle the player's cards, slot, fight and result buttons and castable spells.
///   {"scene", "screen": [w, h], "fading", "buttons": [{name, handler, x, y}],
///    "battle": null | {state, player, hand: [{name, card, x, y}], slot: {x, y, empty},
///                      fight: null | {x, y}, result: null | {x, y}, spells: [{spell, x, y}]}}
/// The page's browser tests play the game with the mouse from it. Until RemovePointerTargetsView,
/// `engine` must outlive the view.
void AddPointerTargetsView(engine::Engine& engine);
void RemovePointerTargetsView();

} // namespace app
