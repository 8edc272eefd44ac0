#pragma once
#include "engine/audio/audio_clip.hpp"
#include "engine/core/component.hpp"
#include "engine/core/handle.hpp"
#include "engine/core/math.hpp"

#include <cstdint>
#include <limits>
#include <string>

namespace engine {
class AudioSource;
class Camera;
} // namespace engine

class Draggable;

/// Picks the draggable object under the primary pointer when it goes down (a camera ray on one
/// physics layer) and lets it go when the pointer goes up. One per scene.
class DragController : public engine::Component
{
  public:
    /// New drags start only while true; a drag in progress still ends on release.
    bool active = true;
    bool limitDragWithinArea = false;
    /// World units; the 16 x 9 frame centred on the origin.
    engine::Rect dragArea{-8.0f, -4.5f, 16.0f, 9.0f};
    /// Only colliders on this layer are picked (mask 1 << (layer mod 32)).
    std::int32_t layer = 0;
    float rayDistance = std::numeric_limits<float>::infinity();
    engine::Handle<engine::AudioSource> audioSrc;
    /// Scene data's way to set audioSrc: the object whose AudioSource plays the drag sounds ("." is
    /// the controller's own), found when the controller wakes.
    std::string audioSrcObject;
    engine::AudioClip dragBeginSound;
    engine::AudioClip dragEndSound;
    /// The object last picked.
    engine::Handle<Draggable> draggedObject;
    /// Outline colour of the area in a design view.
    engine::Color dragAreaGizmoColor{1.0f, 0.0f, 1.0f, 1.0f};

    /// Makes the clip the source's clip and plays it (replacing the previous sound).
    void PlayAudio(const engine::AudioClip& clip);
    /// Sets `active` after `time` seconds of game time; does not clear it first.
    void DelayedActivation(float time);

  protected:
    void Awake() override;
    void Update() override;

  private:
    engine::Handle<engine::Camera> mainCamera_;
};
