/*
 * Runs the overlay's fade as a small state machine driven by Update. Fade sets the start, target
 * and step, an optional delay raises the progress flag, and each frame then moves the alpha until
 * it equals the target. A second delay follows before the completion event, so listeners hear of
 * the end slightly after the last change on screen.
 */
#include "portal/shell/animation/transition.hpp"

#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"
#include "engine/log/log.hpp"
#include "engine/ui/ui_image.hpp"
#include "portal/shell/animation/transition_event.hpp"

namespace Zelvor::Animation {

void Transition::Awake()
{
    overlay = gameObject().GetComponentInChildren<engine::UiImage>(true);
    color = {0.0f, 0.0f, 0.0f, 1.0f};
    UpdateOverlay();
}

void Transition::Fade(Type fadeType, bool preDelay)
{
    type = fadeType;
    if (type == Type::FADE_IN)
    {
        step = 0.05f;
        current = 0.0f;
        target = 1.0f;
    }
    else if (type == Type::FADE_OUT)
    {
        step = 0.03f;
        current = 1.0f;
        target = 0.0f;
    }
    // Shows the starting alpha at once, so the overlay already has it during the pre-delay.
    UpdateOverlay();
    // The delays of an earlier fade belong to it: they must neither start nor announce this one.
    CancelDelays();
    progress = false;
    if (preDelay)
        preDelay_ = CallLater(preDelayDuration, [this] { AfterPreDelay(); });
    else
        progress = true;
}

void Transition::AfterPreDelay()
{
    preDelay_ = 0;
    progress = true;
}

void Transition::AfterPostDelay()
{
    // Cleared before the event goes out, so that a listener which starts a new fade does not stop
    // the sequence it is being called from.
    postDelay_ = 0;
    Events::TransitionEvent::InvokeEvent(type == Type::FADE_IN ? Events::TransitionEvent::Type::FADE_IN_COMPLETE
                                                               : Events::TransitionEvent::Type::FADE_OUT_COMPLETE,
                                         {});
}

void Transition::CancelDelays()
{
    if (preDelay_ != 0) StopSequence(preDelay_);
    if (postDelay_ != 0) StopSequence(postDelay_);
    preDelay_ = 0;
    postDelay_ = 0;
}

void Transition::Update()
{
    if (!progress) return;
    UpdateProgress();
    UpdateOverlay();
    if (current == target)
    {
        progress = false;
        postDelay_ = CallLater(postDelayDuration, [this] { AfterPostDelay(); });
    }
}

void Transition::UpdateProgress()
{
    if (current < target) current += step;
    if (current > target) current -= step;
    // Snaps to the target within one step, because Update tests floats for equality. Fading out by
    // 0.03, the 33rd frame leaves about 0.01, which becomes exactly 0.
    if (current > target - step && current < target + step) current = target;
}

void Transition::UpdateOverlay()
{
    color.a = current;
    if (engine::UiImage* image = overlay.Get()) image->color = color;
}

} // namespace Zelvor::Animation

namespace Zelvor::Animation::Events {

engine::GameObject* TransitionEventOwner()
{
    engine::Engine* engine = engine::Engine::CurrentOrNull();
    Transition* transition = engine != nullptr ? engine->world().FindObjectOfType<Transition>(true) : nullptr;
    if (transition == nullptr)
    {
        engine::Log::Error("Transition object is not exist!");
        return nullptr;
    }
    return &transition->gameObject();
}

} // namespace Zelvor::Animation::Events
