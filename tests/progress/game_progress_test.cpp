#include "engine/log/log.hpp"
#include "game/game_controller.hpp"
#include "progress/game_progress.hpp"

#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

namespace {

using Faction = GameController::GameFaction;

struct GameProgressTest : ::testing::Test
{
    void SetUp() override
    {
        // The switch is static in Log and would stay off for later suites, so TearDown turns it on
        // again.
        engine::Log::SetStderrEnabled(false);
        GameController::ResetGameState();
        // RestoreSetsTheCampaignAndLeavesTheRestAlone fills this field and the next one, so both
        // are cleared here to keep their values out of whichever test runs next.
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
        // Serves twice: as the expected snapshot, then as the input of the restore.
        std::string text;
    };
    // The lists keep their order and may differ in length from the level number; {2, 0} is not
    // sorted. Faction -7 has no enumerator but must still pass through as a plain number. The
    // lowest 32-bit value is written as -2147483647 - 1 because the literal 2147483648 does not
    // fit an int.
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
    // Only the spell list grows; the list of levels stays empty, so a snapshot does not need the
    // two to have equal length.
    GameController::acquiredSpells.push_back(3);
    // The test never sets the reached level: the 1 in _rcli is what ResetGameState() left there.
    EXPECT_EQ(GameProgress().Serialized(), R"({"_pf":1,"_rcli":1,"_as":[3],"_lwsaa":[]})");
}

TEST_F(GameProgressTest, RestoreSetsTheCampaignAndLeavesTheRestAlone)
{
    // Starts as Skirmish so that the Campaign expected below can only come from the restore,
    // although the text has no key for the game type.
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

// A missing _rcli becomes 0, not the 1 of a freshly reset game, so restoring {} differs from
// starting anew. A null list counts as missing, key order does not matter, and blanks around the
// object are accepted.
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
        // Leftovers that a restore must overwrite: if a missing list were merely skipped, {3, 3}
        // or {5} would show up in the next snapshot.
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

// A campaign of five levels after the Skirmish; levels 1 and 3 grant a spell.
struct Levels
{
    std::vector<LevelSO> entries;
    std::vector<const LevelSO*> database;
    Levels()
    {
        for (int index = 0; index <= 5; ++index)
        {
            LevelSO level;
            level.levelIndex = index;
            level.unlocksSpell = index == 1 || index == 3;
            entries.push_back(level);
        }
        for (const LevelSO& level : entries)
            database.push_back(&level);
    }
};

TEST_F(GameProgressTest, ImpossibleCampaignsAreNamedAndPossibleOnesPass)
{
    struct Case
    {
        const char* text;
        const char* fault; // nullptr: a campaign the game could have played
    };
    const Case cases[] = {
        {R"({"_pf":1,"_rcli":1,"_as":[],"_lwsaa":[]})", nullptr},
        {R"({"_pf":2,"_rcli":6,"_as":[2,0],"_lwsaa":[1,3]})", nullptr}, // finished
        {R"({"_pf":1,"_rcli":4,"_as":[3],"_lwsaa":[3]})", nullptr},
        {R"({"_pf":0,"_rcli":2,"_as":[],"_lwsaa":[]})", "_pf: 0 is not a side"},
        {R"({"_pf":3,"_rcli":2,"_as":[],"_lwsaa":[]})", "_pf: 3 is not a side"},
        {R"({"_pf":7,"_rcli":2,"_as":[],"_lwsaa":[]})", "_pf: 7 is not a side"},
        {R"({"_pf":1,"_rcli":0,"_as":[],"_lwsaa":[]})", "_rcli: 0 is below"},
        {R"({"_pf":1,"_rcli":-5,"_as":[],"_lwsaa":[]})", "_rcli: -5 is below"},
        {R"({"_pf":1,"_rcli":7,"_as":[],"_lwsaa":[]})", "_rcli: 7 is beyond a finished campaign of 5 levels"},
        {R"({"_pf":1})", "_rcli: 0 is below"}, // keys missing
        {R"({"_pf":1,"_rcli":4,"_as":[4],"_lwsaa":[1]})", "_as: 4 is no spell"},
        {R"({"_pf":1,"_rcli":4,"_as":[-1],"_lwsaa":[1]})", "_as: -1 is no spell"},
        {R"({"_pf":1,"_rcli":4,"_as":[0,0],"_lwsaa":[1,3]})", "_as: spell 0 taken twice"},
        {R"({"_pf":1,"_rcli":6,"_as":[0,1,2,3,0],"_lwsaa":[1,3]})", "_as: 5 spells"},
        {R"({"_pf":1,"_rcli":4,"_as":[0],"_lwsaa":[2]})", "_lwsaa: level 2 grants no spell"},
        {R"({"_pf":1,"_rcli":4,"_as":[0,1],"_lwsaa":[1,1]})", "_lwsaa: level 1 granted twice"},
        {R"({"_pf":1,"_rcli":3,"_as":[0],"_lwsaa":[3]})", "_lwsaa: 3 is not a won campaign level"},
        {R"({"_pf":1,"_rcli":4,"_as":[0],"_lwsaa":[0]})", "_lwsaa: 0 is not a won campaign level"},
        {R"({"_pf":1,"_rcli":4,"_as":[0],"_lwsaa":[]})", "_lwsaa: 0 levels for 1 spells"},
    };
    const Levels levels;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        const std::optional<std::string> fault = GameProgress(c.text).Impossibility(levels.database);
        if (c.fault == nullptr)
        {
            EXPECT_EQ(fault, std::nullopt);
            continue;
        }
        ASSERT_TRUE(fault);
        EXPECT_NE(fault->find(c.fault), std::string::npos) << *fault;
    }
    // Without content only what needs none is checked.
    EXPECT_EQ(GameProgress(R"({"_pf":1,"_rcli":40,"_as":[0],"_lwsaa":[2]})").Impossibility({}), std::nullopt);
    EXPECT_TRUE(GameProgress(R"({"_pf":3,"_rcli":4,"_as":[],"_lwsaa":[]})").Impossibility({}));
}

TEST_F(GameProgressTest, ATextLongerThanAnyProgressIsRefusedBeforeParsing)
{
    // Valid JSON that would restore a possible campaign, padded past the bound with an unknown key.
    const std::string head = R"({"_pf":1,"_rcli":2,"_as":[],"_lwsaa":[],"pad":")";
    const std::string fits = head + std::string(GameProgress::maxSerializedLength - head.size() - 2, 'x') + "\"}";
    ASSERT_EQ(fits.size(), GameProgress::maxSerializedLength);
    EXPECT_NO_THROW(GameProgress{fits});
    const std::string tooLong = head + std::string(GameProgress::maxSerializedLength, 'x') + "\"}";
    EXPECT_THROW(GameProgress{tooLong}, GameProgress::ParseError);
}
