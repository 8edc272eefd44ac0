#pragma once
#include "engine/core/component.hpp"
#include "engine/core/math.hpp"

#include <cstdint>
#include <vector>

namespace engine {

class World;

/// An orthographic camera looking down -z at the xy plane. It shows `orthographicSize` world units
/// above and below its position; the width follows the output's aspect ratio. Screen positions are
/// output pixels, origin top-left (see Screen).
class Camera : public Component
{
  public:
    Camera();
    ~Camera() override;

    /// Half the visible height in world units.
    float orthographicSize = 5.0f;
    /// The frame is cleared to this colour before anything is drawn.
    Color backgroundColor{0.08f, 0.08f, 0.1f, 1.0f};

    /// Width divided by height of the output.
    float Aspect() const;
    /// Width and height of the view in world units.
    Vec2 ViewSize() const;
    /// Output pixels per world unit.
    float PixelsPerUnit() const;

    Vec2 WorldToScreen(Vec3 world) const;
    /// The world point under a screen position, at the given depth.
    Vec3 ScreenToWorld(Vec2 screen, float worldZ = 0.0f) const;
    /// World (x, y) to output pixels, as a matrix; z is dropped.
    Mat4 WorldToScreenMatrix() const;

    /// The first active camera tagged "MainCamera", else the first active camera, of the current
    /// engine's world; nullptr without one.
    static Camera* Main();
    static Camera* Main(World& world);
    /// The enabled cameras on active objects of this world, in creation order.
    static const std::vector<Camera*>& All(World& world);

  protected:
    // Final: the camera list is kept by these two.
    void OnEnable() final;
    void OnDisable() final;

  private:
    std::uint64_t creationOrder_;
    // The world's list this camera is in while enabled.
    std::vector<Camera*>* registry_ = nullptr;
};

} // namespace engine
