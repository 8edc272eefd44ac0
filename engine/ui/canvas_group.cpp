/*
 * Combines the enabled canvas groups at and above an object by walking up its parents, so two
 * nested alphas of 0.5 give 0.25.
 */
#include "engine/ui/canvas_group.hpp"

#include "engine/core/game_object.hpp"

namespace engine {

CanvasGroup::Effect CanvasGroup::EffectOn(const GameObject& object)
{
    Effect effect;
    for (const GameObject* o = &object; o; o = o->Parent())
    {
        const CanvasGroup* group = o->GetComponent<CanvasGroup>();
        if (!group || !group->IsActiveAndEnabled()) continue;
        effect.alpha *= group->alpha;
        effect.interactable = effect.interactable && group->interactable;
        effect.blocksRaycasts = effect.blocksRaycasts && group->blocksRaycasts;
        // Comes after this group's own values are counted, so only the groups above are ignored.
        if (group->ignoreParentGroups) break;
    }
    return effect;
}

} // namespace engine
