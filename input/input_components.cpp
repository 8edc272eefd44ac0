#include "input/input_components.hpp"

#include "engine/core/component_registry.hpp"
#include "engine/core/game_object.hpp"
#include "engine/scene/field_reader.hpp"
#include "input/drag_controller.hpp"
#include "input/drag_controller_screen_area.hpp"
#include "input/draggable.hpp"

#include <memory>

namespace {

using engine::FieldReader;

/// [x, y, width, height] in world units; width and height above 0.
void ReadArea(FieldReader& f, const char* key, engine::Rect& area)
{
    engine::Rect read = area;
    f.Read(key, read);
    if (!(read.width > 0.0f) || !(read.height > 0.0f)) f.Fail(key, "width and height must be above 0");
    area = read;
}

} // namespace

void RegisterDragComponents(engine::ComponentRegistry& types)
{
    types.Register<Draggable>("Draggable", [](Draggable& c, FieldReader& f) {
        f.Read("showAndHideMouseCursor", c.showAndHideMouseCursor);
        f.Read("usePhysicsBody", c.usePhysicsBody);
        f.Read("sortingLayerOrderPickupOffset", c.sortingLayerOrderPickupOffset);
        f.Read("maxTouchDistance", c.maxTouchDistance);
    });
    types.Register<DragController>("DragController", [](DragController& c, FieldReader& f) {
        f.Read("active", c.active);
        f.Read("limitDragWithinArea", c.limitDragWithinArea);
        ReadArea(f, "dragArea", c.dragArea);
        f.Read("layer", c.layer);
        // Left out, the ray reaches without limit.
        f.Read("rayDistance", c.rayDistance);
        if (!(c.rayDistance >= 0.0f)) f.Fail("rayDistance", "must be 0 or more");
        f.Read("audioSrc", c.audioSrcObject);
        f.Read("dragBeginSound", c.dragBeginSound);
        f.Read("dragEndSound", c.dragEndSound);
    });
    engine::ComponentRegistry::Entry area;
    area.make = [] { return std::make_unique<DragControllerScreenArea>(); };
    area.read = [](engine::Component& c, FieldReader& f) {
        f.Read("mainCamera", static_cast<DragControllerScreenArea&>(c).mainCameraObject);
    };
    // Adding the area switches its controller's limit on; the controller comes first on the object.
    area.attach = [](engine::Component&, engine::GameObject& object) {
        if (auto* controller = object.GetComponent<DragController>()) controller->limitDragWithinArea = true;
    };
    types.Add("DragControllerScreenArea", std::move(area));
}
