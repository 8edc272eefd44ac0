#pragma once

namespace engine {

class ComponentRegistry;

/// The engine's own components under their type names (Camera, SpriteRenderer, TextMesh,
/// SortingGroup, BoxCollider2D, Rigidbody2D, AudioSource, Canvas, CanvasGroup, UiImage, UiText,
/// UiButton), with the fields an object description may set. Fixed at start; never changes.
const ComponentRegistry& EngineComponents();

} // namespace engine
