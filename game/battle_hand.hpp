#pragma once

#include "engine/core/component.hpp"
#include "engine/core/handle.hpp"
#include "engine/scene/object_builder.hpp"
#include "game/battle_table.hpp"
#include "game/card_so.hpp"
#include "game/game_config_so.hpp"
#include "game/game_controller.hpp"
#include "game/hand.hpp"

#include <optional>
#include <string>
#include <vector>

/// One side's row of hand slots. Filled from the side's dealt hand when the battle is set up; the
/// AI's hand also finds the card object of the definition the battle chose for the AI (the choice
/// is BattleAI's, made by the battle's stepper).
class BattleHand : public IBattleHand
{
  public:
    /// Spawns hand.cards[i] into slot i from the configuration's card template.
    void Initialize(const GameConfigSO& config, const Hand& dealtHand);
    /// The AI's card for this turn, the first unplayed one of the chosen definition, still lying in
    /// its hand slot; nullptr (with an error logged) on the player's hand or an empty hand, or when
    /// no slot holds the chosen definition.
    ICard* PickCardToPlay(const CardSO& cardDefToPlay);
    /// A uniformly random entry of the hand.
    const CardSO* PickCardToOpenTurnWith() const;
    /// The first entry strongest against that attack type.
    const CardSO* PickCardBasedOnPlayersTurnOpening(CardSO::AttackType playersCardAttackType) const;

    const std::vector<engine::Handle<IBattleHandSlot>>& Slots() const { return slots; }
    const Hand* DealtHand() const { return hand; }

  protected:
    void Awake() override;

  private:
    const engine::ObjectTemplate* CardTemplate(const std::string& path);

    std::vector<engine::Handle<IBattleHandSlot>> slots;
    const GameConfigSO* gameConfig = nullptr;
    const Hand* hand = nullptr;
    std::optional<engine::ObjectTemplate> cardTemplate_;
    std::string cardTemplatePath_;
};
