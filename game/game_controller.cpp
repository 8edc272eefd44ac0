#include "game/game_controller.hpp"

#include "engine/log/log.hpp"

#include <algorithm>

using GameFaction = GameController::GameFaction;

GameFaction GameController::OpposingFaction(GameFaction faction)
{
    switch (faction)
    {
    case GameFaction::Hussites:
        return GameFaction::Crusaders;
    case GameFaction::Crusaders:
        return GameFaction::Hussites;
    default:
        return GameFaction::Unset;
    }
}

bool GameController::FirstTimeInHomeScene()
{
    const bool first = firstTimeInHomeScene;
    firstTimeInHomeScene = false;
    return first;
}

void GameController::ResetGameState()
{
    engine::Log::Info("GameController.ResetGameState()");
    continuedFromHome = false;
    GameType = GameTypeSelection::Unset;
    PlayerFaction = GameFaction::Unset;
    LastBattleWonByFaction = GameFaction::Unset;
    LastBattleScore.reset();
    reachedCampaignLevelIndex = initialLevelIndex;
    campaignFinished = false;
    enteredBattleLevelIndex.reset();
    acquiredSpells = {};
    levelsWhereSpellsAlreadyAcquired = {};
    CurrentTurnOpenedBy.reset();
    standInValues = false;
}

void GameController::CampaignLevelWon(std::int32_t levelIndex, std::int32_t levelDatabaseLength)
{
    // Replaying an earlier level must not lose progress: with 5 reached, winning level 2 gives
    // max(3, 5) = 5.
    reachedCampaignLevelIndex = std::max(levelIndex + 1, reachedCampaignLevelIndex);
    // With 8 entries the campaign levels are 1 to 7, and winning level 7 makes the reached index
    // 8. That index is then one past the last entry, so it can't be used to look up a level.
    if (levelDatabaseLength == reachedCampaignLevelIndex) campaignFinished = true;
}

std::string ToText(GameController::GameFaction faction)
{
    switch (faction)
    {
    case GameFaction::Unset:
        return "Unset";
    case GameFaction::Hussites:
        return "Hussites";
    case GameFaction::Crusaders:
        return "Crusaders";
    case GameFaction::Both:
        return "Both";
    }
    // Reached for a value outside the enum, which is shown as its number.
    return std::to_string(static_cast<std::int32_t>(faction));
}

std::string ToText(GameController::GameTypeSelection type)
{
    switch (type)
    {
    case GameController::GameTypeSelection::Unset:
        return "Unset";
    case GameController::GameTypeSelection::Skirmish:
        return "Skirmish";
    case GameController::GameTypeSelection::Campaign:
        return "Campaign";
    }
    return std::to_string(static_cast<std::int32_t>(type));
}

std::string ToText(GameController::GameOperator op)
{
    switch (op)
    {
    case GameController::GameOperator::Player:
        return "Player";
    case GameController::GameOperator::AI:
        return "AI";
    }
    return std::to_string(static_cast<std::int32_t>(op));
}
