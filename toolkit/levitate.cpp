#include "toolkit/levitate.hpp"

#include "engine/core/random.hpp"
#include "engine/core/transform.hpp"
#include "engine/core/world.hpp"
#include "toolkit/player_settings.hpp"

#include <cmath>

void Levitate::Awake()
{
    SetInitialPositionToCurrent();
}

void Levitate::SetInitialPositionToCurrent()
{
    initialLocalPosition = transform().localPosition;
}

void Levitate::OnEnable()
{
    if (randomizeOnEnable) rad = engine::Random::Range(0.0f, kTwoPi);
}

void Levitate::Update()
{
    // With reduced motion the object rests where it woke; the phase still runs, so switching the
    // setting back resumes the bob where it would be.
    rad += world().time().deltaTime * speed;
    if (rad > kTwoPi) rad -= kTwoPi;
    const float lift = PlayerSettings::Current().reducedMotion ? 0.0f : std::sin(rad) * amplitude;
    transform().localPosition = initialLocalPosition + engine::Vec3(0.0f, lift, 0.0f);
}
