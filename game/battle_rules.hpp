#pragma once

#include "game/battle_state.hpp"
#include "game/facing.hpp"
#include "game/game_config_so.hpp"
#include "game/game_controller.hpp"
#include "game/level_so.hpp"
#include "game/spell_so.hpp"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

/// A battle's score: duels won by each side.
struct ScoreValues
{
    std::int32_t HVal = 0;
    std::int32_t CVal = 0;

    /// One point for Hussites or Crusaders; any other faction (a drawn duel) scores nothing.
    void Increment(GameController::GameFaction faction);
    /// Hussites when ahead, Both when level, Crusaders otherwise.
    GameController::GameFaction LeadingFaction() const;
};

/// The turn decisions of a battle, shared by the battle scene and the rules-only simulation.
/// Functions that name GameController read or write its state; the others are pure.
class BattleRules
{
  public:
    using GameFaction = GameController::GameFaction;
    using GameOperator = GameController::GameOperator;
    using SpellType = SpellSO::SpellType;

    /// What a battle scene started on its own fights with.
    struct SimulatedValues
    {
        GameController::GameTypeSelection gameType = GameController::GameTypeSelection::Skirmish;
        std::int32_t level = 0;
        GameFaction faction = GameFaction::Hussites;
        std::vector<std::int32_t> acquiredSpells;
    };

    /// The entered level; nullptr when none is entered or its index is outside the level database.
    static const LevelSO* CurrentLevel(const GameConfigSO& gameConfig);
    /// True when there is no chosen game to fight: game type Unset, player faction not one of the
    /// two sides, or no entered level.
    static bool NeedsSimulatedValues(const GameConfigSO& gameConfig);
    /// Logs the warning, resets the game state and fills in the simulated values.
    static void ApplySimulatedValues(const SimulatedValues& values);

    /// Start of a battle: nobody has opened a turn yet and no Tactics override is pending, so a
    /// Tactics cast in the previous battle's last turn does not carry over.
    static void InitializeTurnState();

    struct OpenerDecision
    {
        GameOperator opener = GameOperator::AI;
        bool overriddenAfter = false;
    };
    /// The AI opens the first turn and after the player; the player after the AI, unless the AI's
    /// opening was forced by Tactics, which clears the override.
    static OpenerDecision DecideTurnOpener(std::optional<GameOperator> lastOpener, bool overridden);
    /// Decides the opener of a new turn from GameController and stores it there.
    static GameOperator BeginTurn();
    static BattleState StateForOpener(GameOperator opener)
    {
        return opener == GameOperator::AI ? BattleState::AITurn : BattleState::PlayerTurn;
    }
    /// Tactics: the AI opens this turn instead of the player.
    static void ForceAIToOpenTurn();

    /// The state after a card was placed: Duel when both slots hold a card, else the other side's turn.
    static BattleState NextStateAfterCardPlayed(GameFaction factionThatDroppedCard,
                                                bool bothBattlefieldSlotsWithCardsNow);
    /// The state after an acknowledged duel: the Summary once either hand is empty.
    static BattleState NextStateAfterDuel(std::size_t playerCards, std::size_t aiCards);
    /// The AI's card lies face up when it answers the player and face down when it opens.
    static Facing AICardFacing(std::optional<GameOperator> turnOpenedBy)
    {
        return turnOpenedBy == GameOperator::Player ? Facing::Front : Facing::Back;
    }

    /// Whether a spell makes sense in this player turn: Scout while answering the AI's opening,
    /// Tactics while the player is to open, Defense and WarCry always.
    static bool IsSpellCastable(SpellType spell, std::optional<GameOperator> turnOpenedBy);
    /// Whether a spell is in the acquired list.
    static bool IsAcquired(SpellType spell, const std::vector<std::int32_t>& acquiredSpells);

    /// The development shortcut's score (Hussites, Crusaders): the player's side 5, the other 1;
    /// empty without a player side.
    static std::optional<std::pair<std::int32_t, std::int32_t>> InstaWinScore(GameFaction playerFaction);
    static std::optional<std::pair<std::int32_t, std::int32_t>> InstaLooseScore(GameFaction playerFaction);
};
