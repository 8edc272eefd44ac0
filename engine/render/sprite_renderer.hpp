#pragma once
#include "engine/render/renderable.hpp"
#include "engine/render/sprite.hpp"

#include <array>
#include <string_view>

namespace engine {

/// Draws a sprite in the world at its object's transform: tinted by `color`, mirrored by the flips,
/// and greyed by `effectAmount` (0 shows the picture as it is, 1 fully grey). Rotations about x
/// or y foreshorten the picture as a turn would (an orthographic view of the tilted quad).
class SpriteRenderer : public Renderable
{
  public:
    SpriteRenderer() = default;
    explicit SpriteRenderer(Sprite picture) : sprite(std::move(picture)) {}

    /// Name of the greying parameter for SetFloat.
    static constexpr std::string_view kEffectAmount = "_EffectAmount";

    Sprite sprite;
    Color color{1.0f};
    bool flipX = false;
    bool flipY = false;
    float effectAmount = 0.0f;

    /// Sets a drawing parameter by name; "_EffectAmount" is the one there is (others log a warning).
    void SetFloat(std::string_view parameter, float value);
    float GetFloat(std::string_view parameter) const;

    /// The corners of the picture in the world: bottom-left, bottom-right, top-right, top-left.
    std::array<Vec3, 4> WorldCorners() const;
    /// The axis-aligned world rectangle around the picture.
    Rect WorldBounds() const;

    void DrawWorld(WorldDrawContext& context) override;
};

} // namespace engine
