#pragma once
#include "battle_view/scene_ref.hpp"
#include "engine/anim/animator.hpp"
#include "engine/core/math.hpp"
#include "engine/physics/box_collider_2d.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "game/battle_table.hpp"

#include <cstdint>

class Card;

/// One side's place on the battlefield: lit and pulsing while it accepts a card, takes the card
/// placed into it, shows the activated spell and disposes of its card after the duel.
class BattlefieldSlot : public IBattlefieldSlot
{
  public:
    static constexpr const char* readyForCardDropAnimParam = "Pulse";
    /// The indicator's drawing order while a card lies in the slot, so it is drawn over the card.
    static constexpr std::int32_t activeSpellIndicatorSortingOrderOnCardDropOverride = 3;

    SceneRef<engine::BoxCollider2D> col;
    SceneRef<engine::SpriteRenderer> visual;
    engine::Color visualColorReady{1.0f};
    engine::Color visualColorDimmed{1.0f};
    SceneRef<engine::Animator> animator;
    SceneRef<engine::SpriteRenderer> activeSpellIndicator;

    void ActivateForCardDrop() override;
    void DeactivateForCardDrop() override;
    void ParentDroppedCard(ICard& droppedCard) override;
    void ShowActivatedSpellIndicator(const SpellSO& activatedSpellDef) override;
    void DisposeCardIfPresent(bool withAnimation) override;
    ICard* DroppedCard() const override;
    bool AcceptsCards() const;

  protected:
    void Awake() override;
    void OnEnable() override;

  private:
    void SetPulse(bool pulse);

    engine::Handle<Card> droppedCard_;
    std::int32_t initialActiveSpellIndicatorSortingOrder_ = 0;
    engine::Handle<IBattlefield> parentBattlefield_;
};
