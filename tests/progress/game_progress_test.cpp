#include "engine/log/log.hpp"
#include "game/game_controller.hpp"
#include "progress/game_progress.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using Faction = GameController::GameFaction;

struct GameProgressTest : ::testing::Test
{
    void SetUp() override
    {
        engine::Log::SetStderrEnabled(false);
        GameController::ResetGameState();
        GameController::LastBattleWonByFaction = Faction::Unset;
        GameController::enteredBattleLevelIndex.reset();
    }
    void TearDown() override { engine::Log::SetStderrEnabled(true); }
};

TEST_F(GameProgressTest, SnapshotTextsAreCompactJsonInFieldOrder)
{
    struct Case
    {
        Faction faction;
        std::int32_t reached;
        std::vector<std::int32_t> spells;
        std::vector<std::int32_t> spellLevels;
        std::string text;
    };
    const std::vector<Case> cases = {
        {Faction::Hussites, 1, {}, {}, R"({"_pf":1,"_rcli":1,"_as":[],"_lwsaa":[]})"},
        {Faction::Hussites, 2, {}, {}, R"({"_pf":1,"_rcli":2,"_as":[],"_lwsaa":[]})"},
        {Faction::Crusaders, 5, {2, 0}, {2, 4}, R"({"_pf":2,"_rcli":5,"_as":[2,0],"_lwsaa":[2,4]})"},
        {Faction::Unset, 0, {}, {}, R"({"_pf":0,"_rcli":0,"_as":[],"_lwsaa":[]})"},
        {Faction::Both, 6, {3, 1, 0, 2}, {1, 2, 3, 5}, R"({"_pf":3,"_rcli":6,"_as":[3,1,0,2],"_lwsaa":[1,2,3,5]})"},
        {static_cast<Faction>(-7),
         -2147483647 - 1,
         {99},
         {-1},
         R"({"_pf":-7,"_rcli":-2147483648,"_as":[99],"_lwsaa":[-1]})"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        GameController::PlayerFaction = c.faction;
        GameController::reachedCampaignLevelIndex = c.reached;
        GameController::acquiredSpells = c.spells;
        GameController::levelsWhereSpellsAlreadyAcquired = c.spellLevels;
        EXPECT_EQ(GameProgress().Serialized(), c.text);
        // The text reads back to the same text: restore and snapshot again from a cleared state.
        GameController::ResetGameState();
        GameProgress(c.text).AssignValuesToGameController();
        EXPECT_EQ(GameProgress().Serialized(), c.text);
    }
}

TEST_F(GameProgressTest, UnchangedStateGivesTheSameTextAndOneMoreSpellChangesIt)
{
    GameController::PlayerFaction = Faction::Hussites;
    const std::string before = GameProgress().Serialized();
    EXPECT_EQ(GameProgress().Serialized(), before);
    GameController::acquiredSpells.push_back(3);
    EXPECT_EQ(GameProgress().Serialized(), R"({"_pf":1,"_rcli":1,"_as":[3],"_lwsaa":[]})");
}

TEST_F(GameProgressTest, RestoreSetsTheCampaignAndLeavesTheRestAlone)
{
    GameController::GameType = GameController::GameTypeSelection::Skirmish;
    GameController::LastBattleWonByFaction = Faction::Hussites;
    GameController::enteredBattleLevelIndex = 4;
    GameController::campaignFinished = true;
    GameController::continuedFromHome = true;

    GameProgress(R"({"_pf":2,"_rcli":3,"_as":[1],"_lwsaa":[2]})").AssignValuesToGameController();

    EXPECT_EQ(GameController::GameType, GameController::GameTypeSelection::Campaign);
    EXPECT_EQ(GameController::PlayerFaction, Faction::Crusaders);
    EXPECT_EQ(GameController::reachedCampaignLevelIndex, 3);
    EXPECT_EQ(GameController::acquiredSpells, std::vector<std::int32_t>{1});
    EXPECT_EQ(GameController::levelsWhereSpellsAlreadyAcquired, std::vector<std::int32_t>{2});
    EXPECT_EQ(GameController::LastBattleWonByFaction, Faction::Hussites);
    EXPECT_EQ(GameController::enteredBattleLevelIndex, 4);
    EXPECT_TRUE(GameController::campaignFinished);
    EXPECT_TRUE(GameController::continuedFromHome);
}

TEST_F(GameProgressTest, MissingKeysTakeTheEmptyRecordsValuesAndUnknownKeysAreIgnored)
{
    struct Case
    {
        std::string stored;
        std::string restored;
    };
    const std::vector<Case> cases = {
        {R"({})", R"({"_pf":0,"_rcli":0,"_as":[],"_lwsaa":[]})"},
        {R"({"_pf":1,"_rcli":4})", R"({"_pf":1,"_rcli":4,"_as":[],"_lwsaa":[]})"},
        {R"({"_lwsaa":[3],"_pf":2})", R"({"_pf":2,"_rcli":0,"_as":[],"_lwsaa":[3]})"},
        {R"({"_pf":1,"_rcli":2,"_as":null,"_lwsaa":[1]})", R"({"_pf":1,"_rcli":2,"_as":[],"_lwsaa":[1]})"},
        {R"( {"_rcli":2,"extra":{"a":[1]},"_pf":1,"_as":[0]} )", R"({"_pf":1,"_rcli":2,"_as":[0],"_lwsaa":[]})"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.stored);
        GameController::ResetGameState();
        GameController::acquiredSpells = {3, 3};
        GameController::levelsWhereSpellsAlreadyAcquired = {5};
        GameProgress(c.stored).AssignValuesToGameController();
        EXPECT_EQ(GameProgress().Serialized(), c.restored);
    }
}

TEST_F(GameProgressTest, TextsThatAreNotAProgressRecordAreRefused)
{
    const std::vector<std::string> texts = {
        "{\"_pf\":1,\"_rcli\":2,\"_as\":[", // cut short
        "not json",
        "[1,2,3]",
        "\"text\"",
        R"({"_pf":"1","_rcli":2,"_as":[],"_lwsaa":[]})",
        R"({"_pf":1,"_rcli":2.5,"_as":[],"_lwsaa":[]})",
        R"({"_pf":1,"_rcli":2,"_as":[0,"x"],"_lwsaa":[]})",
        R"({"_pf":1,"_rcli":2,"_as":{},"_lwsaa":[]})",
        R"({"_pf":1,"_rcli":4294967296,"_as":[],"_lwsaa":[]})",
        R"({"_pf":1,"_rcli":2,"_as":[],"_lwsaa":[-2147483649]})",
        R"({"_pf":1,"_rcli":1e400,"_as":[],"_lwsaa":[]})", // beyond a double: the library's out_of_range
        R"({"_pf":1,"_rcli":2,"_as":[-1e400],"_lwsaa":[]})",
        "{\"_pf\":1,\"_rcli\":2,\"_as\":[],\"_lwsaa\":[],\"n\":\"\xff\"}", // not UTF-8
    };
    for (const std::string& text : texts)
    {
        SCOPED_TRACE(text);
        EXPECT_THROW(GameProgress{text}, GameProgress::ParseError);
    }
}

} // namespace
