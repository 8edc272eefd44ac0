/*
 * Turns a battle state into readable text, giving each named state its enumerator's name.
 */
#include "game/battle_state.hpp"

std::string ToText(BattleState state)
{
    switch (state)
    {
    case BattleState::Init:
        return "Init";
    case BattleState::BattleBegin:
        return "BattleBegin";
    case BattleState::TurnBegin:
        return "TurnBegin";
    case BattleState::AITurn:
        return "AITurn";
    case BattleState::PlayerTurn:
        return "PlayerTurn";
    case BattleState::Duel:
        return "Duel";
    case BattleState::ProceedToSummary:
        return "ProceedToSummary";
    case BattleState::Leaving:
        return "Leaving";
    }
    // A value outside the enumeration comes out as its number, so 9 gives "9".
    return std::to_string(static_cast<std::int32_t>(state));
}
