#pragma once

#include "game/card_so.hpp"
#include "game/game_controller.hpp"
#include "game/hand.hpp"

#include <optional>

/// The AI's choice of a definition from its hand. It answers the player's card with its strongest
/// counter and opens with a random card; it never casts spells. Finding the card object in the
/// hand slots is the hand component's part.
class BattleAI
{
  public:
    /// A uniformly random entry; nullptr for an empty hand.
    static const CardSO* PickCardToOpenTurnWith(const Hand& hand);
    /// The first entry strictly strongest against that attack type, starting from -1; the first
    /// entry when none beats -1; nullptr for an empty hand.
    static const CardSO* PickCardBasedOnPlayersTurnOpening(const Hand& hand, CardSO::AttackType playersCardAttackType);
    /// The definition for this turn: the answer to the player's card when the player opened, a
    /// random one otherwise (also before any opener, or without a player's card to answer).
    static const CardSO* ChooseCardToPlay(const Hand& hand, std::optional<GameController::GameOperator> turnOpenedBy,
                                          const CardSO* playersCard);
};
