#pragma once

namespace engine {

class Renderer;
class World;

/// Draws the world's root canvases over whatever is drawn, bottom canvas first; returns the number
/// of graphics drawn. Called by the Renderer after the world.
int DrawUserInterface(Renderer& renderer, World& world);

} // namespace engine
