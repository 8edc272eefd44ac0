#pragma once
#include "engine/core/component.hpp"
#include "engine/core/math.hpp"

#include <cstdint>
#include <memory>
#include <vector>

namespace engine {

class DrawBatch;
class World;
class TextCache;
struct DeviceLink;

/// What a world-space drawable gets to draw itself with.
struct WorldDrawContext
{
    DrawBatch& batch;
    TextCache& text;
    const std::shared_ptr<DeviceLink>& link;
    /// World (x, y) to output pixels.
    const Mat4& worldToScreen;
    /// Output pixels per world unit.
    float pixelsPerUnit;
    /// The visible part of the world in output pixels, to skip what lies outside.
    Vec2 screenSize;
};

/// Base of components drawn in the world (sprites, world text). They are drawn in order of
/// sortingLayer, then sortingOrder, then creation; larger values are drawn later, on top. Under a
/// SortingGroup the group's layer, order and creation come first.
class Renderable : public Component
{
  public:
    Renderable();
    ~Renderable() override;

    int sortingLayer = 0;
    int sortingOrder = 0;
    /// Hidden renderables stay enabled (their object keeps running) but draw nothing.
    bool visible = true;

    /// Visible, enabled and on an active object.
    bool IsDrawn() const { return visible && IsActiveAndEnabled(); }
    std::uint64_t CreationOrder() const { return creationOrder_; }
    /// The next number of the creation count that renderables and sorting groups share.
    static std::uint64_t TakeCreationOrder();

    virtual void DrawWorld(WorldDrawContext& context) = 0;

    /// Every enabled renderable on an active object of this world, in no particular order.
    static const std::vector<Renderable*>& All(World& world);

  protected:
    // Final: the drawing list is kept by these two.
    void OnEnable() final;
    void OnDisable() final;

  private:
    void Unregister();

    std::uint64_t creationOrder_;
    // The world's list this renderable is in while registryIndex_ is set.
    std::vector<Renderable*>* registry_ = nullptr;
    std::size_t registryIndex_;
};

} // namespace engine
