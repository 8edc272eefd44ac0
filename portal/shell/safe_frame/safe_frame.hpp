#pragma once

#include "engine/core/component.hpp"
#include "engine/core/handle.hpp"
#include "engine/core/math.hpp"

#include <vector>

namespace engine {
class Camera;
class SpriteRenderer;
} // namespace engine

namespace Zelvor::SafeFrame {

/// Fits the designed frame (16 x 9 by default) into the main camera's view as large as it fits and
/// covers the rest with two strips: above and below on narrower views (letterbox), left and right on
/// wider ones (pillarbox). Follows every change of the view's shape. One survives scene loads.
class SafeFrame : public engine::Component
{
  public:
    static inline engine::Handle<SafeFrame> SI;

    engine::Vec2 inputDimensions{16.0f, 9.0f};
    bool showSafeFrame = true;
    bool showStrips = true;
    float ScaleRatio = 0.0f;
    engine::Vec2 CameraDimensions{0.0f, 0.0f};
    engine::Vec2 FrameDimensions{0.0f, 0.0f};
    engine::Vec2 StripDimensions{0.0f, 0.0f};
    std::vector<engine::Handle<engine::SpriteRenderer>> strip;

    engine::Vec2 InputDimensions() const { return inputDimensions; }
    /// True when the view is narrower than the designed frame, which is then fitted to its width.
    bool CameraIsWider() const;
    /// The main camera, looked up again once the cached one is gone.
    engine::Camera* MainCamera();

    engine::Vec3 Top() const { return {0.0f, FrameDimensions.y / 2.0f, 0.0f}; }
    engine::Vec3 Bottom() const { return {0.0f, -FrameDimensions.y / 2.0f, 0.0f}; }
    engine::Vec3 Left() const { return {-FrameDimensions.x / 2.0f, 0.0f, 0.0f}; }
    engine::Vec3 Right() const { return {FrameDimensions.x / 2.0f, 0.0f, 0.0f}; }
    engine::Vec3 TopLeft() const { return {-FrameDimensions.x / 2.0f, FrameDimensions.y / 2.0f, 0.0f}; }
    engine::Vec3 TopRight() const { return {FrameDimensions.x / 2.0f, FrameDimensions.y / 2.0f, 0.0f}; }
    engine::Vec3 BottomLeft() const { return {-FrameDimensions.x / 2.0f, -FrameDimensions.y / 2.0f, 0.0f}; }
    engine::Vec3 BottomRight() const { return {FrameDimensions.x / 2.0f, -FrameDimensions.y / 2.0f, 0.0f}; }

  protected:
    void Awake() override;
    void Update() override;

  private:
    bool DetectSingleton();
    void CalculateCameraDimensions();
    void RecalculateDimensions();
    void RelocateStrips();
    void IfCameraChangeAspectRatio();

    engine::Vec2 cameraDimensionsLast{0.0f, 0.0f};
    engine::Handle<engine::Camera> mainCamera_;
};

} // namespace Zelvor::SafeFrame
