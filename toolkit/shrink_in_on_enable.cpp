/*
 * Restarts a short scale tween on each enabling, from slightly oversized to the scale captured the
 * first time.
 */
#include "toolkit/shrink_in_on_enable.hpp"

#include "engine/core/transform.hpp"

void ShrinkInOnEnable::OnEnable()
{
    if (initialLocalScale == engine::Vec3(0.0f)) initialLocalScale = transform().localScale;
    ShrinkIn();
}

void ShrinkInOnEnable::ShrinkIn()
{
    scaleTween_.Stop();
    transform().localScale = kStartScale * initialLocalScale;
    scaleTween_ = engine::Tween::Scale(transform(), initialLocalScale, kSeconds)
                      .SetDelay(initialDelay)
                      .SetEase(engine::Ease::OutQuad);
}

void ShrinkInOnEnable::OnDisable()
{
    // Stopped before the scale is restored, so a half-done tween cannot write over it.
    scaleTween_.Stop();
    transform().localScale = initialLocalScale;
}
