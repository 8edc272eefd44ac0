#pragma once

#include <cstdint>
#include <string>

/// The battle's turn states. The battle component takes it in as Battle::BattleState.
enum class BattleState : std::int32_t
{
    Init = 0,
    BattleBegin = 1,
    TurnBegin = 2,
    AITurn = 3,
    PlayerTurn = 4,
    Duel = 5,
    ProceedToSummary = 6,
    Leaving = 7,
};

std::string ToText(BattleState state);
