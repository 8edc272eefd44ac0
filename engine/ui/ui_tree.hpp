#pragma once
#include <vector>

namespace engine {

class Canvas;
class UiGraphic;

/// A graphic to draw or hit, with the combined effect of the canvas groups above it.
struct UiGraphicEntry
{
    UiGraphic* graphic = nullptr;
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
};

/// Lays a root canvas out for the current output and appends its active graphics in drawing order:
/// parents before children, children in order (later ones on top).
void CollectCanvasGraphics(Canvas& canvas, std::vector<UiGraphicEntry>& out);

} // namespace engine
