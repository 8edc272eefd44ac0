#pragma once

#include "game/battle_rules.hpp"
#include "game/card_so.hpp"
#include "game/game_config_so.hpp"
#include "game/game_controller.hpp"
#include "game/level_so.hpp"
#include "game/spell_so.hpp"

#include <cstdint>
#include <optional>
#include <vector>

/// One duel of a simulated battle.
struct SimulatedDuel
{
    const CardSO* playerCard = nullptr;
    const CardSO* aiCard = nullptr;
    GameController::GameOperator openedBy = GameController::GameOperator::AI;
    /// The spell active in this duel (Defense or WarCry), if any.
    std::optional<SpellSO::SpellType> activatedSpell;
    /// The defeated faction, Both for a draw.
    GameController::GameFaction defeated = GameController::GameFaction::Unset;
    std::int32_t cycles = 0;
};

/// The record of one simulated battle; reused between battles to spare allocations.
struct SimulatedBattle
{
    ScoreValues score;
    /// Hussites, Crusaders or Both, as the battle records it in LastBattleWonByFaction.
    GameController::GameFaction winner = GameController::GameFaction::Unset;
    std::vector<SimulatedDuel> duels;
    std::vector<SpellSO::SpellType> spellsCast;
};

/// A whole battle of the battle scene's own rules (BattleStepper), the autoplay policy against the
/// AI, with no scene, no waits and no log lines. It plays through GameController as the battle scene does, so it
/// overwrites the process-wide battle state (PlayerFaction, acquiredSpells, the turn opener, the last winner).
class BattleSimulation
{
  public:
    struct Setup
    {
        GameController::GameFaction playerFaction = GameController::GameFaction::Hussites;
        /// SpellType values the player holds.
        std::vector<std::int32_t> acquiredSpells;
        /// The level fought, for its settings of the computer's side; none: the configuration's.
        const LevelSO* level = nullptr;
    };

    /// Plays one battle into `battle`. Random draws come from the engine's shared generator.
    static void Play(const GameConfigSO& gameConfig, const Setup& setup, SimulatedBattle& battle);
};
