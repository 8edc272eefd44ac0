/*
 * Fits a designed rectangle into the main camera's view and lays two sprites along its free edges.
 * Awake claims the single instance, collects the sprites and runs one full pass; Update repeats
 * the pass when the view's size changes. The steps of a pass must keep their order, camera size,
 * then ratio with frame and strip sizes, then placement, because each reads fields the one before
 * it wrote.
 */
#include "portal/shell/safe_frame/safe_frame.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/transform.hpp"
#include "engine/core/world.hpp"
#include "engine/log/format.hpp"
#include "engine/log/log.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/sprite_renderer.hpp"

namespace Zelvor::SafeFrame {

bool SafeFrame::CameraIsWider() const
{
    // A view of 10 by 10 against 16 by 9 gives 1 < 1.78, so true. Equal shapes give false and are
    // fitted by height.
    if (CameraDimensions.y <= 0.0f || inputDimensions.y == 0.0f) return false;
    return CameraDimensions.x / CameraDimensions.y < inputDimensions.x / inputDimensions.y;
}

engine::Camera* SafeFrame::MainCamera()
{
    engine::Camera* camera = mainCamera_.Get();
    if (camera == nullptr || camera->gameObject().IsBeingDestroyed())
    {
        camera = engine::Camera::Main(world());
        mainCamera_ = camera;
    }
    return camera;
}

void SafeFrame::Awake()
{
    // A duplicate has already asked for its own destruction here, so it must not collect or move
    // strips.
    if (!DetectSingleton()) return;
    for (engine::SpriteRenderer* sprite : gameObject().GetComponentsInChildren<engine::SpriteRenderer>(true))
        strip.emplace_back(sprite);
    if (strip.size() < 2)
        engine::Log::Warning(engine::Format("SafeFrame has {0} strip(s); it places two", strip.size()));
    showStrips = true;
    CalculateCameraDimensions();
    RecalculateDimensions();
    RelocateStrips();
}

bool SafeFrame::DetectSingleton()
{
    SafeFrame* existing = SI.Get();
    // An instance on its way out counts as absent, so a replacement can take its place.
    if (existing == nullptr || existing->gameObject().IsBeingDestroyed())
    {
        SI = this;
        world().MarkPersistent(gameObject());
        return true;
    }
    if (existing == this) return true;
    world().Destroy(gameObject());
    return false;
}

void SafeFrame::CalculateCameraDimensions()
{
    engine::Camera* camera = MainCamera();
    // Without a camera the last known size stays, and Update then sees no change.
    if (camera == nullptr) return;
    const float size = camera->orthographicSize;
    CameraDimensions = {2.0f * size * camera->Aspect(), 2.0f * size};
}

// A strip's x is its length and its y its thickness. With 16 by 9 designed, a 12 by 12 view gives
// ratio 0.75, a frame of 12 by 6.75 and strips of 12 by 2.625; a 20 by 9 view gives ratio 1 and
// strips of 9 by 2.
void SafeFrame::RecalculateDimensions()
{
    const float iw = inputDimensions.x;
    const float ih = inputDimensions.y;
    const float cw = CameraDimensions.x;
    const float ch = CameraDimensions.y;
    if (CameraIsWider())
    {
        ScaleRatio = iw != 0.0f ? cw / iw : 0.0f;
        FrameDimensions = {iw * ScaleRatio, ih * ScaleRatio};
        StripDimensions = {cw, (ch - FrameDimensions.y) * 0.5f};
    }
    else
    {
        ScaleRatio = ih != 0.0f ? ch / ih : 0.0f;
        FrameDimensions = {iw * ScaleRatio, ih * ScaleRatio};
        StripDimensions = {ch, (cw - FrameDimensions.x) * 0.5f};
    }
}

void SafeFrame::RelocateStrips()
{
    // Written as negated comparisons so that NaN is rejected too.
    if (!(inputDimensions.x > 0.0f) || !(inputDimensions.y > 0.0f))
    {
        engine::Log::Warning(engine::Format("Wrong input dimensions {0}, {1} !", inputDimensions.x, inputDimensions.y));
        return;
    }
    const bool letterbox = CameraIsWider();
    const float h = FrameDimensions.y;
    const float w = FrameDimensions.x;
    const engine::Vec3 positions[2] = {
        letterbox ? engine::Vec3{0.0f, h / 2.0f, 0.0f} : engine::Vec3{w / 2.0f, 0.0f, 0.0f},
        letterbox ? engine::Vec3{0.0f, -h / 2.0f, 0.0f} : engine::Vec3{-w / 2.0f, 0.0f, 0.0f}};
    // Each angle turns the strip's local up axis away from the frame: 0 up, 180 down, -90 right,
    // 90 left.
    const float angles[2] = {letterbox ? 0.0f : -90.0f, letterbox ? 180.0f : 90.0f};
    for (std::size_t i = 0; i < 2 && i < strip.size(); ++i)
    {
        engine::SpriteRenderer* sprite = strip[i].Get();
        if (sprite == nullptr) continue;
        engine::Transform& t = sprite->transform();
        t.localPosition = positions[i];
        t.localEulerAngles = {0.0f, 0.0f, angles[i]};
        t.localScale = {StripDimensions.x, StripDimensions.y, 0.0f};
    }
    for (const auto& handle : strip)
        if (engine::SpriteRenderer* sprite = handle.Get()) sprite->visible = showStrips;
}

void SafeFrame::Update()
{
    IfCameraChangeAspectRatio();
}

void SafeFrame::IfCameraChangeAspectRatio()
{
    CalculateCameraDimensions();
    // The last size starts at zero, so the first Update that finds a camera with a nonzero size
    // runs the pass again.
    if (CameraDimensions.x == cameraDimensionsLast.x && CameraDimensions.y == cameraDimensionsLast.y) return;
    cameraDimensionsLast = CameraDimensions;
    RecalculateDimensions();
    RelocateStrips();
}

} // namespace Zelvor::SafeFrame
