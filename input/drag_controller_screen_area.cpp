#include "input/drag_controller_screen_area.hpp"

#include "engine/core/game_object.hpp"
#include "engine/log/log.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/screen.hpp"
#include "input/drag_controller.hpp"
#include "input/scene_lookup.hpp"

#include <algorithm>

void DragControllerScreenArea::BindDefaults()
{
    if (!mainCamera) mainCamera = engine::Camera::Main();
    if (auto* controller = gameObject().GetComponent<DragController>()) controller->limitDragWithinArea = true;
}

void DragControllerScreenArea::Awake()
{
    controller_ = gameObject().GetComponent<DragController>();
    if (!mainCamera && !mainCameraObject.empty())
    {
        engine::GameObject* object = FindSceneObject(gameObject(), mainCameraObject);
        engine::Camera* camera = object ? object->GetComponent<engine::Camera>() : nullptr;
        if (camera)
            mainCamera = *camera;
        else
            engine::Log::Error(gameObject().name() + " DragControllerScreenArea: mainCamera \"" + mainCameraObject +
                               "\" names no object with a Camera; the main camera is used");
    }
}

void DragControllerScreenArea::Start()
{
    SetLimitingAreaToScreenSize();
}

void DragControllerScreenArea::SetLimitingAreaToScreenSize()
{
    if (!mainCamera) mainCamera = engine::Camera::Main();
    DragController* controller = controller_.Get();
    const engine::Camera* camera = mainCamera.Get();
    if (!controller || !camera) return;
    const engine::Vec3 a = camera->ScreenToWorld({0.0f, 0.0f}, 0.0f);
    const engine::Vec3 b = camera->ScreenToWorld(engine::Screen::Size(), 0.0f);
    // Screen rows grow downwards here, so the corners' y order is the reverse of the world's.
    const float xMin = std::min(a.x, b.x);
    const float yMin = std::min(a.y, b.y);
    // Corners at (-8, 4.5) and (8, -4.5) give x -8, y -4.5, width 16 and height 9; width and
    // height are never negative, as the clamp in Draggable needs.
    controller->dragArea = {xMin, yMin, std::max(a.x, b.x) - xMin, std::max(a.y, b.y) - yMin};
}
