#include "game/battle_rules.hpp"

#include "engine/log/log.hpp"
#include "game/battle_messages.hpp"

#include <algorithm>

using GameFaction = GameController::GameFaction;
using GameOperator = GameController::GameOperator;

void ScoreValues::Increment(GameFaction faction)
{
    if (faction == GameFaction::Crusaders)
        ++CVal;
    else if (faction == GameFaction::Hussites)
        ++HVal;
}

GameFaction ScoreValues::LeadingFaction() const
{
    if (HVal > CVal) return GameFaction::Hussites;
    if (HVal == CVal) return GameFaction::Both;
    return GameFaction::Crusaders;
}

const LevelSO* BattleRules::CurrentLevel(const GameConfigSO& gameConfig)
{
    if (!GameController::enteredBattleLevelIndex) return nullptr;
    const std::int32_t index = *GameController::enteredBattleLevelIndex;
    if (index < 0 || static_cast<std::size_t>(index) >= gameConfig.levelDatabase.size()) return nullptr;
    return gameConfig.levelDatabase[static_cast<std::size_t>(index)];
}

bool BattleRules::NeedsSimulatedValues(const GameConfigSO& gameConfig)
{
    return GameController::GameType == GameController::GameTypeSelection::Unset ||
           !GameController::IsSide(GameController::PlayerFaction) || CurrentLevel(gameConfig) == nullptr;
}

void BattleRules::ApplySimulatedValues(const SimulatedValues& values)
{
    engine::Log::Warning(BattleMessages::simulatedValues);
    GameController::ResetGameState();
    GameController::GameType = values.gameType;
    GameController::enteredBattleLevelIndex = values.level;
    GameController::PlayerFaction = values.faction;
    GameController::acquiredSpells = values.acquiredSpells;
    GameController::standInValues = true;
}

void BattleRules::InitializeTurnState()
{
    GameController::CurrentTurnOpenedBy.reset();
    GameController::CurrentTurnOpenerOverridden = false;
}

BattleRules::OpenerDecision BattleRules::DecideTurnOpener(std::optional<GameOperator> lastOpener, bool overridden)
{
    // An empty opener counts like the player, so turn 1 goes to the AI, turn 2 to the player and
    // turn 3 to the AI. If Tactics is cast in turn 2, the stored opener becomes the AI with the
    // override set: turn 3 goes to the AI again and clears it, and turn 4 goes to the player.
    if (!lastOpener || *lastOpener == GameOperator::Player) return {GameOperator::AI, overridden};
    if (!overridden) return {GameOperator::Player, false};
    return {GameOperator::AI, false};
}

GameOperator BattleRules::BeginTurn()
{
    const OpenerDecision decision =
        DecideTurnOpener(GameController::CurrentTurnOpenedBy, GameController::CurrentTurnOpenerOverridden);
    GameController::CurrentTurnOpenerOverridden = decision.overriddenAfter;
    GameController::CurrentTurnOpenedBy = decision.opener;
    return decision.opener;
}

void BattleRules::ForceAIToOpenTurn()
{
    // Rewriting the opener also changes the current turn: the AI's card will lie face down, and
    // Scout becomes castable in place of Tactics.
    GameController::CurrentTurnOpenedBy = GameOperator::AI;
    GameController::CurrentTurnOpenerOverridden = true;
}

BattleState BattleRules::NextStateAfterCardPlayed(GameFaction factionThatDroppedCard,
                                                  bool bothBattlefieldSlotsWithCardsNow)
{
    // Tested first because a second card leads to the duel whoever played it; with one card down,
    // the side that has not played is next.
    if (bothBattlefieldSlotsWithCardsNow) return BattleState::Duel;
    return factionThatDroppedCard == GameController::PlayerFaction ? BattleState::AITurn : BattleState::PlayerTurn;
}

BattleState BattleRules::NextStateAfterDuel(std::size_t playerCards, std::size_t aiCards)
{
    return playerCards == 0 || aiCards == 0 ? BattleState::ProceedToSummary : BattleState::TurnBegin;
}

bool BattleRules::IsSpellCastable(SpellType spell, std::optional<GameOperator> turnOpenedBy)
{
    switch (spell)
    {
    case SpellType::Scout:
        // An empty optional equals neither operator, so before any opener both Scout and Tactics
        // are refused.
        return turnOpenedBy == GameOperator::AI;
    case SpellType::Tactics:
        return turnOpenedBy == GameOperator::Player;
    case SpellType::Defense:
    case SpellType::WarCry:
        return true;
    }
    return false;
}

bool BattleRules::IsAcquired(SpellType spell, const std::vector<std::int32_t>& acquiredSpells)
{
    return std::find(acquiredSpells.begin(), acquiredSpells.end(), static_cast<std::int32_t>(spell)) !=
           acquiredSpells.end();
}

std::optional<std::pair<std::int32_t, std::int32_t>> BattleRules::InstaWinScore(GameFaction playerFaction)
{
    if (playerFaction == GameFaction::Crusaders) return std::pair{1, 5};
    if (playerFaction == GameFaction::Hussites) return std::pair{5, 1};
    return std::nullopt;
}

std::optional<std::pair<std::int32_t, std::int32_t>> BattleRules::InstaLooseScore(GameFaction playerFaction)
{
    const auto win = InstaWinScore(playerFaction);
    if (!win) return std::nullopt;
    // The same pair swapped: a Hussites player gets 5 : 1 for a win and 1 : 5 here.
    return std::pair{win->second, win->first};
}
