#pragma once

#include "game/card_so.hpp"
#include "game/game_config_so.hpp"
#include "game/game_controller.hpp"
#include "game/level_so.hpp"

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
    /// The same, from a heap built with the given rarity table.
    Hand(const GameConfigSO& gameConfig, GameController::GameFaction faction,
         const std::vector<CardDistributionInHeap>& distribution);

    std::vector<const CardSO*> cards;

    /// Removes the first occurrence of the definition (by identity); nothing when it is absent.
    void RemovePlayedCard(const CardSO* cardDef);

    /// The faction's cards in card-database order, each repeated as often as the last row of the
    /// rarity table for its rarity says (none without a row or with an amount below 1).
    static std::vector<const CardSO*> BuildDealingHeap(const GameConfigSO& gameConfig,
                                                       GameController::GameFaction faction);
    static std::vector<const CardSO*> BuildDealingHeap(const GameConfigSO& gameConfig,
                                                       GameController::GameFaction faction,
                                                       const std::vector<CardDistributionInHeap>& distribution);
    static std::size_t DealingHeapSize(const GameConfigSO& gameConfig, GameController::GameFaction faction);
    static std::size_t DealingHeapSize(const GameConfigSO& gameConfig, GameController::GameFaction faction,
                                       const std::vector<CardDistributionInHeap>& distribution);

    /// The rarity table a side's heap is built from in a level: the level's table for that side
    /// (the computer's or the player's) when it sets one, else the configuration's (always without
    /// a level).
    static const std::vector<CardDistributionInHeap>& HeapDistribution(const GameConfigSO& gameConfig,
                                                                       const LevelSO* level, bool computerSide);
};

/// Both hands of a battle.
struct BattleHands
{
    Hand hussites;
    Hand crusaders;

    Hand& Of(GameController::GameFaction faction)
    {
        return faction == GameController::GameFaction::Crusaders ? crusaders : hussites;
    }

    /// Deals the Hussites first, then the Crusaders, whatever the player leads; the side opposing
    /// playerFaction is the computer's. Each side is dealt from the level's table for it.
    static BattleHands Deal(const GameConfigSO& gameConfig, const LevelSO* level,
                            GameController::GameFaction playerFaction);
};
