#pragma once

#include "game/battle_simulation.hpp"
#include "game/game_config_so.hpp"

#include <cstdint>
#include <map>
#include <ostream>
#include <string>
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
    /// Plays `perCard` duels of every card against a card drawn from the other faction's heap (the
    /// configuration's table), no spell, on the duel rule.
    void MeasureCardDuels(std::uint64_t perCard);
    void Print(std::ostream& out) const;

    /// What the content is held to; the figures are percentages. The campaign aims at a straight
    /// fall from firstLevelAim on its first level to lastLevelAim on its last; every campaign level
    /// must lie within levelTolerance of that line (so the first in 60 to 70 %, the last in 40 to
    /// 50 %) and none may be won more often than the one before it by more than levelRise.
    struct Targets
    {
        double factionGap = 2.0;
        double duelLow = 30.0;
        double duelHigh = 70.0;
        double rareDuelHigh = 80.0;
        double firstLevelAim = 65.0;
        double lastLevelAim = 45.0;
        double levelTolerance = 5.0;
        /// Sampling noise only: the check's battle count keeps a level's noise near 0.3 points.
        double levelRise = 1.0;
    };
    /// The campaign's aim for a level, on the line from the first campaign level to the last.
    double LevelAim(const Targets& targets, std::int32_t level) const;
    /// One line per missed target; empty when the content meets them all.
    std::vector<std::string> Faults(const Targets& targets) const;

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
    std::map<const CardSO*, Tally> cardDuels;
    std::map<SpellSO::SpellType, std::uint64_t> spellsCast;
};
