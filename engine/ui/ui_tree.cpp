/*
 * Flattens a canvas's object tree into a drawing list. After the layout update, a depth-first walk
 * carries the combined canvas group effect downwards and stores it with each active graphic.
 */
#include "engine/ui/ui_tree.hpp"

#include "engine/core/game_object.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/canvas_group.hpp"
#include "engine/ui/ui_graphic.hpp"

namespace engine {

namespace {
// The effect is passed by value, so a group changes it for its own object and descendants, not for
// siblings. Nested alphas multiply: 0.5 inside 0.5 gives 0.25.
void Visit(const GameObject& object, CanvasGroup::Effect effect, std::vector<UiGraphicEntry>& out)
{
    if (const CanvasGroup* group = object.GetComponent<CanvasGroup>(); group && group->IsActiveAndEnabled())
    {
        // Drops only what was inherited; the group's own values still apply below.
        if (group->ignoreParentGroups) effect = {};
        effect.alpha *= group->alpha;
        effect.interactable = effect.interactable && group->interactable;
        effect.blocksRaycasts = effect.blocksRaycasts && group->blocksRaycasts;
    }
    if (UiGraphic* graphic = object.GetComponent<UiGraphic>(); graphic && graphic->IsActiveAndEnabled())
        out.push_back({graphic, effect.alpha, effect.interactable, effect.blocksRaycasts});
    for (const GameObject* child : object.Children())
        if (child->ActiveInHierarchy() && !child->IsBeingDestroyed()) Visit(*child, effect, out);
}
} // namespace

void CollectCanvasGraphics(Canvas& canvas, std::vector<UiGraphicEntry>& out)
{
    canvas.UpdateLayout();
    Visit(canvas.gameObject(), {}, out);
}

} // namespace engine
