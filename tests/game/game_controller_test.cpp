/*
 * Checks the campaign state that GameController keeps in static members, which the whole process
 * shares. A test writes the members directly to set up a situation, calls an operation and reads
 * the result back. Within a test the order of calls counts, because a call starts from the state
 * the one before it left.
 */
#include "engine/log/log.hpp"
#include "game/game_controller.hpp"
#include "rules_fixture.hpp"

#include <gtest/gtest.h>

using namespace game_test;

using GameControllerTest = GameStateTest;

TEST_F(GameControllerTest, OpposingFactionOfEachValue)
{
    EXPECT_EQ(GameController::OpposingFaction(GameFaction::Hussites), GameFaction::Crusaders);
    EXPECT_EQ(GameController::OpposingFaction(GameFaction::Crusaders), GameFaction::Hussites);
    // Neither Unset nor Both has a single opponent, so both give Unset. AIFaction answers from
    // PlayerFaction and therefore gives Unset until the player has a side.
    EXPECT_EQ(GameController::OpposingFaction(GameFaction::Unset), GameFaction::Unset);
    EXPECT_EQ(GameController::OpposingFaction(GameFaction::Both), GameFaction::Unset);
    GameController::PlayerFaction = GameFaction::Unset;
    EXPECT_EQ(GameController::AIFaction(), GameFaction::Unset);
    GameController::PlayerFaction = GameFaction::Crusaders;
    EXPECT_EQ(GameController::AIFaction(), GameFaction::Hussites);
}

TEST_F(GameControllerTest, ResetRestoresEveryValueButTheOverrideFlag)
{
    // Fills the members first, so that one the reset skipped shows up below.
    GameController::continuedFromHome = true;
    GameController::GameType = GameController::GameTypeSelection::Campaign;
    GameController::PlayerFaction = GameFaction::Hussites;
    GameController::LastBattleWonByFaction = GameFaction::Both;
    GameController::reachedCampaignLevelIndex = 5;
    GameController::campaignFinished = true;
    GameController::enteredBattleLevelIndex = 3;
    GameController::acquiredSpells = {0, 2};
    GameController::levelsWhereSpellsAlreadyAcquired = {1, 3};
    GameController::CurrentTurnOpenedBy = GameOperator::AI;
    GameController::CurrentTurnOpenerOverridden = true;
    const std::vector<std::int32_t> handedOut = GameController::acquiredSpells;

    engine::LogCapture log;
    GameController::ResetGameState();

    EXPECT_EQ(log.Texts(engine::LogLevel::Info), std::vector<std::string>{"GameController.ResetGameState()"});
    EXPECT_FALSE(GameController::continuedFromHome);
    EXPECT_EQ(GameController::GameType, GameController::GameTypeSelection::Unset);
    EXPECT_EQ(GameController::PlayerFaction, GameFaction::Unset);
    EXPECT_EQ(GameController::LastBattleWonByFaction, GameFaction::Unset);
    EXPECT_EQ(GameController::reachedCampaignLevelIndex, GameController::initialLevelIndex);
    EXPECT_FALSE(GameController::campaignFinished);
    EXPECT_FALSE(GameController::enteredBattleLevelIndex.has_value());
    EXPECT_TRUE(GameController::acquiredSpells.empty());
    EXPECT_TRUE(GameController::levelsWhereSpellsAlreadyAcquired.empty());
    EXPECT_FALSE(GameController::CurrentTurnOpenedBy.has_value());
    EXPECT_TRUE(GameController::CurrentTurnOpenerOverridden) << "the reset leaves the override flag alone";
    EXPECT_EQ(handedOut, (std::vector<std::int32_t>{0, 2})) << "a copy handed out earlier is not cleared";
}

TEST_F(GameControllerTest, CampaignLevelWonAdvancesAndFinishesOnTheLastEntry)
{
    struct Step
    {
        int won;
        int reachedAfter;
        bool finishedAfter;
    };
    // A level database of 6 entries: the Skirmish level and campaign levels 1 to 5.
    GameController::reachedCampaignLevelIndex = 3;
    // The steps share one state. A win raises the reached level to the won index plus 1 but does
    // not lower it: after 3 it is 4, and winning 1 would give 2, so 4 stays. Winning 5 gives 6,
    // the database length, and that finishes the campaign.
    const Step steps[] = {
        {3, 4, false}, // from 3 to 4
        {1, 4, false}, // a level below the reached one changes nothing
        {5, 6, true},  // the last entry finishes the campaign
        {2, 6, true},  // later wins keep the reached level, and the campaign stays finished
    };
    for (const Step& s : steps)
    {
        GameController::CampaignLevelWon(s.won, 6);
        EXPECT_EQ(GameController::reachedCampaignLevelIndex, s.reachedAfter) << "after winning " << s.won;
        EXPECT_EQ(GameController::campaignFinished, s.finishedAfter) << "after winning " << s.won;
    }
    // Clears only the flag; the reached level is still 6. Winning level 2 does not raise it, so
    // the flag must follow from comparing the level reached with the length, not from the level
    // going up.
    GameController::campaignFinished = false;
    GameController::CampaignLevelWon(2, 6);
    EXPECT_TRUE(GameController::campaignFinished) << "set true again when the reached level is the database length";
}

TEST_F(GameControllerTest, FirstTimeInHomeSceneIsTrueOnlyOnceAcrossResets)
{
    // Asking uses up the answer, so the first call alone gives true, and a reset does not bring it
    // back.
    EXPECT_TRUE(GameController::FirstTimeInHomeScene());
    EXPECT_FALSE(GameController::FirstTimeInHomeScene());
    GameController::ResetGameState();
    EXPECT_FALSE(GameController::FirstTimeInHomeScene());
}
