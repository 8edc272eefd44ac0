#include "input/drag_controller.hpp"

#include "engine/audio/audio_source.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/input/input.hpp"
#include "engine/log/log.hpp"
#include "engine/physics/collider_2d.hpp"
#include "engine/physics/physics.hpp"
#include "engine/render/camera.hpp"
#include "input/draggable.hpp"
#include "input/scene_lookup.hpp"

void DragController::Awake()
{
    mainCamera_ = engine::Camera::Main();
    if (!audioSrc && !audioSrcObject.empty())
    {
        engine::GameObject* object = FindSceneObject(gameObject(), audioSrcObject);
        engine::AudioSource* source = object ? object->GetComponent<engine::AudioSource>() : nullptr;
        if (source)
            audioSrc = *source;
        else
            engine::Log::Error(gameObject().name() + " DragController: audioSrc \"" + audioSrcObject +
                               "\" names no object with an AudioSource; the drag sounds stay silent");
    }
}

void DragController::Update()
{
    const engine::Input* input = world().engine() ? world().engine()->Get<engine::Input>() : nullptr;
    if (!input) return;
    if (active && input->PointerWentDown())
    {
        // Tried again here in case no main camera was found in Awake or the one found is gone.
        if (!mainCamera_) mainCamera_ = engine::Camera::Main();
        if (const engine::Camera* camera = mainCamera_.Get())
        {
            // The ray starts at the camera's own depth and runs along +z, so it meets what lies in
            // front of it.
            const float cameraDepth = camera->transform().Position().z;
            const engine::Vec3 origin = camera->ScreenToWorld(input->PointerPosition(), cameraDepth);
            const engine::RaycastHit2D hit = engine::Physics::GetRayIntersection(
                origin, {0.0f, 0.0f, 1.0f}, rayDistance, engine::Physics::LayerMask(layer));
            if (hit)
            {
                draggedObject = hit.collider->gameObject().GetComponent<Draggable>();
                if (Draggable* picked = draggedObject.Get())
                {
                    picked->InitiateDrag(*this);
                    PlayAudio(dragBeginSound);
                }
            }
        }
    }
    // Tested after the press, so a press and release seen in the same frame still begin and end a
    // drag.
    if (input->PointerWentUp() && draggedObject)
    {
        draggedObject->EndDrag(true);
        PlayAudio(dragEndSound);
        draggedObject.Reset();
    }
}

void DragController::PlayAudio(const engine::AudioClip& clip)
{
    engine::AudioSource* source = audioSrc.Get();
    if (!source) return;
    source->clip = clip;
    source->Play();
}

void DragController::DelayedActivation(float time)
{
    CallLater(time, [this] { active = true; });
}
