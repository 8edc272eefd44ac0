#pragma once

#include "game/battle_simulation.hpp"
#include "game/game_config_so.hpp"

#include <cstdint>
#include <map>
#include <ostream>
#include <vector>

/// Outcome counts: from one side's point of view, won, drawn and lost.
struct Tally
{
    std::uint64_t won = 0;
    std::uint64_t drawn = 0;
    std::uint64_t lost = 0;

    std::uint64_t Total() const { return won + drawn + lost; }
    void Add(GameController::GameFaction winner, GameController::GameFaction side);
};

/// Accumulates simulated battles and prints the balance tables.
class BalanceStats
{
  public:
    explicit BalanceStats(const GameConfigSO& gameConfig) : config(gameConfig) {}

    void Add(const SimulatedBattle& battle, GameController::GameFaction playerFaction, std::int32_t level,
             std::size_t spellsHeld);
    void Print(std::ostream& out) const;

    std::uint64_t Battles() const { return battles; }

  private:
    struct LevelRow
    {
        std::size_t spellsHeld = 0;
        Tally player;
    };
    struct CardRow
    {
        Tally asPlayer;
        Tally asAI;
    };

    const GameConfigSO& config;
    std::uint64_t battles = 0;
    std::uint64_t duels = 0;
    std::map<GameController::GameFaction, Tally> byPlayerFaction;
    std::map<GameController::GameFaction, std::uint64_t> duelsByPlayerFaction;
    std::map<std::int32_t, LevelRow> byLevel;
    std::map<const CardSO*, CardRow> byCard;
    std::map<SpellSO::SpellType, std::uint64_t> spellsCast;
};
