#pragma once
#include "engine/core/component.hpp"
#include "engine/core/handle.hpp"

#include <string>

namespace engine {
class Camera;
}

class DragController;

/// Limits the DragController on the same object to the part of the world the camera shows.
class DragControllerScreenArea : public engine::Component
{
  public:
    /// The main camera when left empty.
    engine::Handle<engine::Camera> mainCamera;
    /// Scene data's way to set mainCamera: the object of the camera, found when the component wakes.
    std::string mainCameraObject;

    /// Turns the screen corners into world points and makes them the controller's drag area.
    void SetLimitingAreaToScreenSize();
    /// What adding the component in a scene does: the main camera, and limiting switched on.
    void BindDefaults();

  protected:
    void Awake() override;
    void Start() override;

  private:
    engine::Handle<DragController> controller_;
};
