#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

/// The process-wide game state that every scene reads and writes: the chosen game, the battle's
/// turn opener and winner, and the campaign progress. Main thread only.
class GameController
{
  public:
    enum class GameFaction : std::int32_t
    {
        Unset = 0,
        Hussites = 1,
        Crusaders = 2,
        Both = 3,
    };

    enum class GameTypeSelection : std::int32_t
    {
        Unset = 0,
        Skirmish = 1,
        Campaign = 2,
    };

    enum class GameOperator : std::int32_t
    {
        Player = 0,
        AI = 1,
    };

    static constexpr std::int32_t skirmishLevelIndex = 0;
    static constexpr std::int32_t initialLevelIndex = 1;
    static constexpr std::int32_t spellCount = 4;

    static inline GameTypeSelection GameType = GameTypeSelection::Unset;
    static inline GameFaction PlayerFaction = GameFaction::Unset;
    static inline GameFaction LastBattleWonByFaction = GameFaction::Unset;
    static inline std::optional<GameOperator> CurrentTurnOpenedBy;
    /// True while a turn the player should have opened was handed to the AI by Tactics.
    static inline bool CurrentTurnOpenerOverridden = false;

    /// Duels won by each side in the battle just ended.
    struct BattleScore
    {
        std::int32_t hussites = 0;
        std::int32_t crusaders = 0;
    };
    /// Set by the battle as it hands over to the Summary; cleared by ResetGameState.
    static inline std::optional<BattleScore> LastBattleScore;

    static inline std::optional<std::int32_t> enteredBattleLevelIndex;
    static inline std::int32_t reachedCampaignLevelIndex = 0;
    static inline bool campaignFinished = false;
    /// SpellType values in the order acquired.
    static inline std::vector<std::int32_t> acquiredSpells;
    static inline std::vector<std::int32_t> levelsWhereSpellsAlreadyAcquired;
    static inline bool continuedFromHome = false;
    /// True while the state holds the stand-in values of a scene started by itself; such a state is
    /// never saved. Cleared by ResetGameState and by restoring stored progress.
    static inline bool standInValues = false;

    /// Crusaders for Hussites and the other way round; Unset for Unset and Both.
    static GameFaction OpposingFaction(GameFaction faction);
    static GameFaction AIFaction() { return OpposingFaction(PlayerFaction); }
    /// True on the first call in the run, false on every later one.
    static bool FirstTimeInHomeScene();

    /// Back to no chosen game and a fresh campaign. Keeps CurrentTurnOpenerOverridden and the
    /// first-visit flag of the Home scene.
    static void ResetGameState();
    /// Records a won campaign level; the campaign is finished when the reached level equals the
    /// length of the level database (which includes the Skirmish level at entry 0).
    static void CampaignLevelWon(std::int32_t levelIndex, std::int32_t levelDatabaseLength);

    static bool IsSide(GameFaction faction)
    {
        return faction == GameFaction::Hussites || faction == GameFaction::Crusaders;
    }

  private:
    static inline bool firstTimeInHomeScene = true;
};

std::string ToText(GameController::GameFaction faction);
std::string ToText(GameController::GameTypeSelection type);
std::string ToText(GameController::GameOperator op);
