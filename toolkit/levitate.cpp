/*
 * Sets the local position each frame to the captured rest position plus a sine offset, so the bob
 * never accumulates drift.
 */
#include "toolkit/levitate.hpp"

#include "engine/core/random.hpp"
#include "engine/core/transform.hpp"
#include "engine/core/world.hpp"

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
    rad += world().time().deltaTime * speed;
    // One subtraction is enough while a frame advances less than a full turn: 6.30 becomes about
    // 0.017.
    if (rad > kTwoPi) rad -= kTwoPi;
    transform().localPosition = initialLocalPosition + engine::Vec3(0.0f, std::sin(rad) * amplitude, 0.0f);
}
