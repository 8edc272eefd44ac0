/*
 * Restarts a short scale tween on each enabling, toward a scale captured once and not toward the
 * current one, so a pop cut short does not leave the object smaller for good.
 */
#include "toolkit/pop_in_on_enable.hpp"

#include "engine/core/game_object.hpp"
#include "engine/ui/ui_image.hpp"

void PopInOnEnable::OnEnable()
{
    // Zero means not captured yet, so a scale set beforehand is kept.
    if (initialLocalScale == engine::Vec3(0.0f)) initialLocalScale = transform().localScale;
    PopIn();
}

void PopInOnEnable::PopIn()
{
    scaleTween_.Stop();
    // A captured scale of 2 starts the pop at 1.8.
    transform().localScale = kStartScale * initialLocalScale;
    scaleTween_ = engine::Tween::Scale(transform(), initialLocalScale, kSeconds)
                      .SetDelay(initialDelay)
                      .SetEase(engine::Ease::OutBack);
    if (!withFadeIn) return;
    if (auto* image = gameObject().GetComponent<engine::UiImage>())
    {
        fadeTween_.Stop();
        image->color = engine::Color(1.0f, 1.0f, 1.0f, 0.0f);
        fadeTween_ = engine::Tween::Fade(*image, 1.0f, kSeconds);
    }
}

void PopInOnEnable::OnDisable()
{
    // Tweens outlive their object's hiding; a half-done pop must not keep scaling a hidden object.
    scaleTween_.Stop();
    transform().localScale = initialLocalScale;
}
