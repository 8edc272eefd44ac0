#pragma once

#include "game/card_so.hpp"
#include "game/game_config_so.hpp"
#include "game/game_controller.hpp"

#include <cstddef>
#include <vector>

/// A dealt hand: card definitions in draw order, duplicates allowed. Owns only the list.
class Hand
{
  public:
    Hand() = default;
    /// Deals gameConfig.cardsInHand cards of the faction from its dealing heap, drawn uniformly
    /// with the engine's shared random generator. A heap smaller than cardsInHand (which the loader
    /// refuses) deals every card it holds, with a warning.
    Hand(const GameConfigSO& gameConfig, GameController::GameFaction faction);

    std::vector<const CardSO*> cards;

    /// Removes the first occurrence of the definition (by identity); nothing when it is absent.
    void RemovePlayedCard(const CardSO* cardDef);

    /// The faction's cards in card-database order, each repeated as often as the last row of the
    /// rarity table for its rarity says (none without a row or with an amount below 1).
    static std::vector<const CardSO*> BuildDealingHeap(const GameConfigSO& gameConfig,
                                                       GameController::GameFaction faction);
    static std::size_t DealingHeapSize(const GameConfigSO& gameConfig, GameController::GameFaction faction);
};
