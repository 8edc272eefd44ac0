#pragma once
#include "engine/render/sprite.hpp"
#include "engine/ui/ui_graphic.hpp"

namespace engine {

/// A picture filling its rectangle (or a plain colour when it has no sprite).
class UiImage : public UiGraphic
{
  public:
    UiImage() = default;
    explicit UiImage(Sprite picture) : sprite(std::move(picture)) {}

    Sprite sprite;
    /// Fits the picture inside the rectangle with its own proportions, centred.
    bool preserveAspect = false;

    /// Sizes the rectangle to the picture's pixels (one picture pixel per canvas unit at the
    /// default 120 pixels per unit), keeping its anchor point.
    void SetNativeSize();

    /// Shows another picture without changing `sprite` (buttons swap their state pictures so).
    void SetOverrideSprite(Sprite picture) { override_ = std::move(picture); }
    void ClearOverrideSprite() { override_ = {}; }
    /// The picture drawn: the override when there is one, else `sprite`.
    const Sprite& ActiveSprite() const { return override_.IsValid() ? override_ : sprite; }

    void DrawUi(UiDrawContext& context) override;

  private:
    Sprite override_;
};

} // namespace engine
