/*
 * Runs the UI part of a frame: it walks the world's root canvases, gathers each one's active
 * graphics through CollectCanvasGraphics and lets them draw themselves with that canvas's scale
 * and their own combined alpha.
 */
#include "engine/ui/ui_renderer.hpp"

#include "engine/core/world.hpp"
#include "engine/render/renderer.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/ui_graphic.hpp"
#include "engine/ui/ui_tree.hpp"

#include <vector>

namespace engine {

namespace {
// Reused between frames of one world.
struct DrawScratch
{
    std::vector<UiGraphicEntry> entries;
};
} // namespace

int DrawUserInterface(Renderer& renderer, World& world)
{
    auto& entries = world.Local<DrawScratch>().entries;
    int drawn = 0;
    for (Canvas* canvas : Canvas::RootCanvases(world))
    {
        // Keeps the capacity already allocated; without it the graphics of the previous canvas
        // would be drawn again at this one's scale.
        entries.clear();
        CollectCanvasGraphics(*canvas, entries);
        UiDrawContext context{renderer.batch(), renderer.text(), renderer.link(), canvas->ScaleFactor(), 1.0f};
        for (const UiGraphicEntry& entry : entries)
        {
            if (entry.alpha <= 0.0f) continue;
            context.alpha = entry.alpha;
            entry.graphic->DrawUi(context);
            ++drawn;
        }
    }
    return drawn;
}

} // namespace engine
