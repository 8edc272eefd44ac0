/*
 * Chooses which definition from the AI's hand is played. ChooseCardToPlay decides between
 * answering and opening and passes on to one of the two pickers. The hand is only read, so
 * removing the played card is left to the caller.
 */
#include "game/battle_ai.hpp"

#include "engine/core/random.hpp"

const CardSO* BattleAI::PickCardToOpenTurnWith(const Hand& hand)
{
    if (hand.cards.empty()) return nullptr;
    // The bound is the hand's size, so Range must leave it out: 3 cards give the indexes 0 to 2.
    return hand.cards[static_cast<std::size_t>(engine::Random::Range(0, static_cast<int>(hand.cards.size())))];
}

const CardSO* BattleAI::PickCardBasedOnPlayersTurnOpening(const Hand& hand, CardSO::AttackType playersCardAttackType)
{
    if (hand.cards.empty()) return nullptr;
    std::int32_t bestStrength = -1;
    const CardSO* best = nullptr;
    for (const CardSO* card : hand.cards)
    {
        const std::int32_t strength = card->GetStrengthAgainstAnotherUnitAttackType(playersCardAttackType);
        // The strict comparison keeps the earlier card on a tie: strengths 3, 5, 5 pick the second
        // entry.
        if (strength > bestStrength)
        {
            bestStrength = strength;
            best = card;
        }
    }
    // Strengths of -1 or less never beat the start value; the AI must still play something.
    return best != nullptr ? best : hand.cards.front();
}

const CardSO* BattleAI::ChooseCardToPlay(const Hand& hand, std::optional<GameController::GameOperator> turnOpenedBy,
                                         const CardSO* playersCard)
{
    if (turnOpenedBy == GameController::GameOperator::Player && playersCard != nullptr)
        return PickCardBasedOnPlayersTurnOpening(hand, playersCard->attackType);
    return PickCardToOpenTurnWith(hand);
}
