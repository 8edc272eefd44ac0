#pragma once
#include "engine/core/component.hpp"

namespace engine {

class GameObject;

/// Settings that apply to a UI object and everything under it: `alpha` multiplies their drawing,
/// `interactable` false makes every button and input under it unresponsive, `blocksRaycasts` false
/// lets the pointer pass through them. Groups nest (alphas multiply, flags must all allow) unless a
/// group ignores the groups above it. A disabled group has no effect; one group per object counts.
class CanvasGroup : public Component
{
  public:
    float alpha = 1.0f;
    bool interactable = true;
    bool blocksRaycasts = true;
    bool ignoreParentGroups = false;

    /// The combined effect of the groups at and above an object.
    struct Effect
    {
        float alpha = 1.0f;
        bool interactable = true;
        bool blocksRaycasts = true;
    };
    static Effect EffectOn(const GameObject& object);
};

} // namespace engine
