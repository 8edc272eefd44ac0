#include "battle_view/battlefield_slot.hpp"

#include "battle_view/card.hpp"
#include "engine/core/world.hpp"
#include "engine/log/format.hpp"
#include "engine/log/log.hpp"
#include "engine/tween/tween.hpp"
#include "input/draggable.hpp"

namespace {

constexpr float kTintSeconds = 0.25f;
constexpr float kIndicatorFadeSeconds = 0.25f;

std::string NameOf(const engine::GameObject* object)
{
    return object ? object->name() : std::string();
}

} // namespace

void BattlefieldSlot::Awake()
{
    engine::GameObject& self = gameObject();
    col.Resolve(self);
    visual.Resolve(self);
    animator.Resolve(self);
    activeSpellIndicator.Resolve(self);
    parentBattlefield_ = self.GetComponentInParent<IBattlefield>();
}

void BattlefieldSlot::OnEnable()
{
    // The slot starts closed and opens through ActivateForCardDrop.
    if (auto* area = col.Get()) area->SetEnabled(false);
    if (auto* indicator = activeSpellIndicator.Get())
    {
        indicator->visible = false;
        // Remembered here so that DisposeCardIfPresent can undo the higher order set when a card
        // is dropped.
        initialActiveSpellIndicatorSortingOrder_ = indicator->sortingOrder;
    }
}

void BattlefieldSlot::SetPulse(bool pulse)
{
    if (auto* anim = animator.Get(); anim && anim->controller()) anim->SetBool(readyForCardDropAnimParam, pulse);
}

void BattlefieldSlot::ActivateForCardDrop()
{
    if (auto* area = col.Get()) area->SetEnabled(true);
    if (auto* picture = visual.Get()) engine::Tween::Tint(*picture, visualColorReady, kTintSeconds);
    SetPulse(true);
}

void BattlefieldSlot::DeactivateForCardDrop()
{
    if (auto* area = col.Get()) area->SetEnabled(false);
    if (auto* picture = visual.Get()) engine::Tween::Tint(*picture, visualColorDimmed, kTintSeconds);
    SetPulse(false);
}

bool BattlefieldSlot::AcceptsCards() const
{
    const auto* area = col.Get();
    return area && area->enabled();
}

void BattlefieldSlot::ParentDroppedCard(ICard& droppedCard)
{
    Card* card = dynamic_cast<Card*>(&droppedCard);
    engine::Log::Info(
        engine::Format("{0} ParentDroppedCard({1})", gameObject().name(), NameOf(&droppedCard.gameObject())));
    droppedCard_ = card;
    droppedCard.played = true;
    droppedCard.gameObject().SetParent(&gameObject(), true);
    if (auto* indicator = activeSpellIndicator.Get())
        indicator->sortingOrder = activeSpellIndicatorSortingOrderOnCardDropOverride;
    engine::Log::Info(engine::Format("parenting.. current parent of {0} is {1}", NameOf(&droppedCard.gameObject()),
                                     NameOf(droppedCard.gameObject().Parent())));
    if (Draggable* draggable = card ? card->OwnDraggable() : nullptr) draggable->SetEnabled(false);
    DeactivateForCardDrop();
    if (IBattlefield* battlefield = parentBattlefield_.Get()) battlefield->CardDroppedInOneOfSlots(faction);
}

void BattlefieldSlot::ShowActivatedSpellIndicator(const SpellSO& activatedSpellDef)
{
    // Defense and WarCry are marked on the slot; other spell types return without touching the
    // indicator.
    if (activatedSpellDef.spellType != SpellSO::SpellType::Defense &&
        activatedSpellDef.spellType != SpellSO::SpellType::WarCry)
        return;
    auto* indicator = activeSpellIndicator.Get();
    if (!indicator) return;
    // A fade from DisposeCardIfPresent may still be running and would make the new picture vanish.
    engine::Tween::Kill(*indicator);
    indicator->color = engine::Color(1.0f);
    const std::string& picture = activatedSpellDef.GetVisualByFaction(GameController::PlayerFaction);
    // With an empty path the indicator keeps the sprite it had.
    if (!picture.empty()) indicator->sprite = engine::Sprite::Load(picture);
    indicator->visible = true;
}

void BattlefieldSlot::DisposeCardIfPresent(bool withAnimation)
{
    if (Card* card = droppedCard_.Get()) card->DisposeSelf(withAnimation);
    // Cleared at once, so DroppedCard returns null from here on, even if the card takes time to
    // disappear.
    droppedCard_.Reset();
    auto* indicator = activeSpellIndicator.Get();
    if (!indicator) return;
    indicator->sortingOrder = initialActiveSpellIndicatorSortingOrder_;
    // The flag withAnimation concerns the card alone; the indicator fades in either case, and also
    // when no card was there.
    engine::Tween::Fade(*indicator, 0.0f, kIndicatorFadeSeconds)
        .SetEase(engine::Ease::OutCubic)
        .OnComplete(*this, [this] {
            if (auto* shown = activeSpellIndicator.Get()) shown->visible = false;
        });
}

ICard* BattlefieldSlot::DroppedCard() const
{
    return droppedCard_.Get();
}
