#pragma once

namespace engine {
class ComponentRegistry;
}

/// Registers the drag and drop components for scene data: Draggable, DragController and
/// DragControllerScreenArea, each with the fields a designer sets.
void RegisterDragComponents(engine::ComponentRegistry& types);
