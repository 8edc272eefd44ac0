#pragma once
#include "engine/core/component.hpp"
#include "engine/core/handle.hpp"
#include "engine/core/math.hpp"

#include <memory>

namespace engine {

class DrawBatch;
class RectTransform;
class TextCache;
struct DeviceLink;

/// What a UI graphic gets to draw itself with.
struct UiDrawContext
{
    DrawBatch& batch;
    TextCache& text;
    const std::shared_ptr<DeviceLink>& link;
    /// Output pixels per canvas unit of the canvas being drawn.
    float canvasScale = 1.0f;
    /// The combined alpha of the canvas groups above the graphic.
    float alpha = 1.0f;
};

/// Base of the UI components that draw something in their RectTransform's rectangle. One graphic
/// per object. Graphics with `raycastTarget` are what the pointer hits; others are ignored by hit
/// tests. Derived classes that override Awake call UiGraphic::Awake.
class UiGraphic : public Component
{
  public:
    Color color{1.0f};
    bool raycastTarget = true;
    /// Multiplied into `color` when drawn; set by buttons for their state looks, so that the look and
    /// tweens of `color` do not overwrite each other.
    Color stateTint{1.0f};

    RectTransform& rectTransform();
    const RectTransform& rectTransform() const;

    /// The colour drawn, with a group alpha applied.
    Color DrawColor(float groupAlpha) const;
    /// Whether a screen position hits this graphic (inside its rectangle by default).
    virtual bool HitTest(Vec2 screen) const;
    virtual void DrawUi(UiDrawContext& context) = 0;

  protected:
    void Awake() override;

  private:
    mutable Handle<RectTransform> rect_;
};

} // namespace engine
