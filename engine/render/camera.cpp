/*
 * Keeps each world's list of enabled cameras and converts between world units and output pixels.
 * OnEnable and OnDisable maintain the list, which Main searches for the camera to use. The
 * conversions share PixelsPerUnit and the current screen size, so their results hold only until
 * the output or the camera changes.
 */
#include "engine/render/camera.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/render/screen.hpp"

#include <algorithm>

namespace engine {

namespace {
struct CameraRegistry
{
    std::vector<Camera*> cameras;
};
std::uint64_t nextCreationOrder = 1;
} // namespace

Camera::Camera() : creationOrder_(nextCreationOrder++) {}

Camera::~Camera()
{
    // Does nothing if OnDisable has already taken the camera out.
    if (registry_) std::erase(*registry_, this);
}

void Camera::OnEnable()
{
    auto& cameras = world().Local<CameraRegistry>().cameras;
    registry_ = &cameras;
    if (std::find(cameras.begin(), cameras.end(), this) != cameras.end()) return;
    // Inserting before the first later camera keeps creation order after a re-enable: camera 2
    // returns between 1 and 3.
    const auto later = std::find_if(cameras.begin(), cameras.end(),
                                    [this](const Camera* c) { return c->creationOrder_ > creationOrder_; });
    cameras.insert(later, this);
}

void Camera::OnDisable()
{
    if (registry_) std::erase(*registry_, this);
}

const std::vector<Camera*>& Camera::All(World& world)
{
    return world.Local<CameraRegistry>().cameras;
}

Camera* Camera::Main()
{
    Engine* engine = Engine::CurrentOrNull();
    return engine ? Main(engine->world()) : nullptr;
}

Camera* Camera::Main(World& world)
{
    Camera* first = nullptr;
    for (Camera* camera : All(world))
    {
        if (!camera->IsActiveAndEnabled()) continue;
        if (camera->gameObject().CompareTag("MainCamera")) return camera;
        // Remembered as the fallback while the search for a tagged camera goes on.
        if (!first) first = camera;
    }
    return first;
}

float Camera::Aspect() const
{
    const Vec2 size = Screen::Size();
    return size.x / size.y;
}

Vec2 Camera::ViewSize() const
{
    return {2.0f * orthographicSize * Aspect(), 2.0f * orthographicSize};
}

float Camera::PixelsPerUnit() const
{
    return orthographicSize > 0.0f ? Screen::Height() / (2.0f * orthographicSize) : 0.0f;
}

Mat4 Camera::WorldToScreenMatrix() const
{
    const Vec2 screen = Screen::Size();
    const Vec3 eye = transform().Position();
    const float ppu = PixelsPerUnit();
    // x' = (x - eye.x) * ppu + w/2 and y' = h/2 - (y - eye.y) * ppu; column-major.
    Mat4 m(0.0f);
    m[0][0] = ppu;
    m[1][1] = -ppu;
    m[2][2] = 1.0f;
    // On an 800 by 600 screen with orthographicSize 5, ppu is 60, so a point one unit right of and
    // above the eye lands at (460, 240).
    m[3][0] = screen.x * 0.5f - eye.x * ppu;
    m[3][1] = screen.y * 0.5f + eye.y * ppu;
    m[3][3] = 1.0f;
    return m;
}

Vec2 Camera::WorldToScreen(Vec3 world) const
{
    const Vec4 p = WorldToScreenMatrix() * Vec4(world, 1.0f);
    return {p.x, p.y};
}

Vec3 Camera::ScreenToWorld(Vec2 screen, float worldZ) const
{
    const Vec2 size = Screen::Size();
    const Vec3 eye = transform().Position();
    const float ppu = PixelsPerUnit();
    // Without a positive scale there is nothing to divide by, so every screen position maps to the
    // eye's x and y.
    if (ppu <= 0.0f) return {eye.x, eye.y, worldZ};
    return {eye.x + (screen.x - size.x * 0.5f) / ppu, eye.y - (screen.y - size.y * 0.5f) / ppu, worldZ};
}

} // namespace engine
