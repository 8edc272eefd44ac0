#pragma once
#include "engine/core/handle.hpp"
#include "game/battle_table.hpp"

class Card;

/// One place in a side's hand row: receives one new card at the start of the battle; the player's
/// cards slide in one after another.
class BattleHandSlot : public IBattleHandSlot
{
  public:
    /// How far below its slot a player's card starts its slide in.
    static constexpr float introducePosOffsetY = -4.0f;
    /// Seconds of delay per slot index for the slide in.
    static constexpr float itroduceDelay = 0.15f;

    void SpawnCard(const engine::ObjectTemplate& cardTemplate, const CardSO& cardDef, int spawnIndex) override;
    void IntroduceCard(Card& card, int delayMultiplier);
    /// Forgets the spawned card (the object stays).
    void EmptyCardReference();

    engine::GameObject* SpawnedCardObject() const { return spawnedCardObject_.Get(); }
    Card* SpawnedCardView() const;
    ICard* SpawnedCard() const override;
    IBattleHand* ParentBattleHand() const { return parentBattleHand_.Get(); }

  protected:
    void OnEnable() override;

  private:
    engine::Handle<engine::GameObject> spawnedCardObject_;
    engine::Handle<Card> spawnedCard_;
    engine::Handle<IBattleHand> parentBattleHand_;
};
