/*
 * Finds the output size from the renderer's viewport, then the engine's configured size, or a
 * fixed 1280 by 720 without an engine.
 */
#include "engine/render/screen.hpp"

#include "engine/core/engine.hpp"
#include "engine/render/renderer.hpp"

namespace engine {

Vec2 Screen::Size()
{
    const Engine* engine = Engine::CurrentOrNull();
    if (!engine) return {1280.0f, 720.0f};
    if (const Renderer* renderer = engine->Get<Renderer>())
    {
        const PixelRect viewport = renderer->device().Viewport();
        // A viewport with an empty side falls through to the configured size, where each side is
        // at least 1.
        if (viewport.width > 0 && viewport.height > 0)
            return {static_cast<float>(viewport.width), static_cast<float>(viewport.height)};
    }
    return {static_cast<float>(std::max(engine->config().width, 1)),
            static_cast<float>(std::max(engine->config().height, 1))};
}

} // namespace engine
