#pragma once
#include "engine/core/component.hpp"
#include "engine/core/math.hpp"

#include <cstdint>
#include <vector>

namespace engine {

class World;

/// A screen-space UI overlay drawn over the world. Its children are laid out in a rectangle of
/// `referenceResolution` scaled to the output: the scale matches the output's width (0), height
/// (1) or a blend between them, so one canvas unit is one reference pixel. With `fitReferenceFrame`
/// the canvas instead keeps to the largest rectangle of the reference's shape centred in the output
/// (a frame letterboxed or pillarboxed like the world's safe frame), so its layout looks as on an
/// output of the reference's shape, only smaller or larger. Canvases are drawn in
/// order of sortingOrder, then creation; a canvas under another canvas is laid out and drawn as
/// part of it. Put canvases on root objects: the canvas sets its own Transform.
class Canvas : public Component
{
  public:
    Canvas();
    ~Canvas() override;

    Vec2 referenceResolution{1920.0f, 1080.0f};
    float matchWidthOrHeight = 0.5f;
    bool fitReferenceFrame = false;
    int sortingOrder = 0;

    /// Output pixels per canvas unit.
    float ScaleFactor() const;
    /// The canvas rectangle in canvas units.
    Vec2 Size() const;
    /// True when no canvas is above it in the hierarchy.
    bool IsRoot() const;
    std::uint64_t CreationOrder() const { return creationOrder_; }

    /// Covers the output and lays out every UI object under it.
    void UpdateLayout();

    /// The active root canvases of a world, in drawing order (bottom first).
    static std::vector<Canvas*> RootCanvases(World& world);

  protected:
    void Awake() override;
    // Final: the canvas list is kept by these two.
    void OnEnable() final;
    void OnDisable() final;

  private:
    std::uint64_t creationOrder_;
    // The world's list this canvas is in while enabled.
    std::vector<Canvas*>* registry_ = nullptr;
};

} // namespace engine
