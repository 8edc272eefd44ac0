#include "tests/game/battle_scene_fixture.hpp"

#include <algorithm>
#include <gtest/gtest.h>

namespace game_test {
namespace {

using engine::LogLevel;

class BattleTest : public BattleSceneTest
{
};

TEST_F(BattleTest, OpenersAlternateFromTheAIAndSevenCardsGiveSevenDuels)
{
    UseMixedDeck();
    ChooseGame(GameFaction::Crusaders);
    engine::LogCapture log;
    StartBattle();
    // The AI opened the first turn with a face-down card; the player answers with dragging on.
    EXPECT_EQ(t.battle->state, BattleState::PlayerTurn);
    ASSERT_NE(AISlot()->DroppedCard(), nullptr);
    EXPECT_EQ(AISlot()->DroppedCard()->CurrentFacing(), Facing::Back);
    EXPECT_TRUE(t.drag->active);
    EXPECT_TRUE(PlayerSlot()->activeForDrop);

    const auto openers = PlayToTheEnd();
    using enum GameController::GameOperator;
    EXPECT_EQ(openers, (std::vector{AI, Player, AI, Player, AI, Player, AI}));
    EXPECT_EQ(t.result->results.size(), 7u);
    EXPECT_EQ(t.score->HVal() + t.score->CVal() +
                  std::count(t.result->results.begin(), t.result->results.end(), GameFaction::Both),
              7);
    EXPECT_TRUE(log.Contains(LogLevel::Info, "Cards remaining in Hands: Player=0 AI=0"));
    EXPECT_TRUE(log.Contains(LogLevel::Info, "Battle finished - transitioning to summary"));
    EXPECT_EQ(GameController::LastBattleWonByFaction, t.battle->Stepper().Score().LeadingFaction());
    EXPECT_EQ(t.score->values.HVal, t.battle->Stepper().Score().HVal) << "the score shown is the battle's";
    EXPECT_EQ(t.score->values.CVal, t.battle->Stepper().Score().CVal);
    // The fade-out loads the Summary; the battle's handle reads empty once its scene is gone.
    host->StepSeconds(1.0);
    EXPECT_EQ(host->engine().scenes().ActiveSceneName(), "4 Summary");
    EXPECT_FALSE(Battle::instance);
}

TEST_F(BattleTest, AnAIOpenedTurnLogsInOrder)
{
    UseMixedDeck();
    ChooseGame(GameFaction::Hussites);
    // The capture has to exist before the battle starts, because the whole AI turn is logged
    // inside StartBattle.
    engine::LogCapture log;
    StartBattle();
    const auto lines = log.Texts(LogLevel::Info);
    // Skips what is logged before the first turn, so the indexes below count from the TurnBegin
    // line at 0.
    const auto begin = std::find(lines.begin(), lines.end(), "--- SetGameState to TurnBegin ---");
    ASSERT_NE(begin, lines.end());
    const std::vector<std::string> turn(begin, lines.end());
    ASSERT_GE(turn.size(), 7u);
    EXPECT_EQ(turn[1], "--- SetGameState to AITurn ---");
    // rfind with position 0 tests for a prefix. The AI plays the Crusaders, whose card names start
    // with C here, and which card it picks is left open.
    EXPECT_EQ(turn[2].rfind("AI cardDefToPlay = C", 0), 0u) << turn[2];
    EXPECT_EQ(turn[3].rfind("AI picked to play the cardToPlay=Card (C", 0), 0u) << turn[3];
    EXPECT_EQ(turn[4].rfind("BattlefieldSlot Crusaders ParentDroppedCard(Card (C", 0), 0u) << turn[4];
    EXPECT_EQ(turn[5].rfind("parenting.. current parent of", 0), 0u) << turn[5];
    EXPECT_EQ(turn[6], "Crusaders played a card.");
    EXPECT_EQ(turn[7], "--- SetGameState to PlayerTurn ---");
    // The debug strip saw every state in order, and the AI's card was moved after the state change.
    EXPECT_EQ(t.debug->states, (std::vector{BattleState::BattleBegin, BattleState::TurnBegin, BattleState::AITurn,
                                            BattleState::PlayerTurn}));
    auto* card = static_cast<FakeCard*>(AISlot()->DroppedCard());
    EXPECT_EQ(card->rotations, 1);
    ASSERT_EQ(card->parkedAt.size(), 1u);
    EXPECT_EQ(card->parkedAt[0].y, 1.5f);
}

TEST_F(BattleTest, TacticsInTurnTwoGivesTheAITwoOpeningsInARow)
{
    UseMixedDeck();
    ChooseGame(GameFaction::Hussites);
    GameController::acquiredSpells = {static_cast<std::int32_t>(SpellSO::SpellType::Tactics)};
    StartBattle();
    std::vector<GameOperator> openers;
    for (int turn = 1; turn <= 4; ++turn)
    {
        if (turn == 2)
        {
            ASSERT_EQ(GameController::CurrentTurnOpenedBy, GameOperator::Player);
            ASSERT_TRUE(PlayerSlot()->activeForDrop);
            engine::LogCapture log;
            t.battle->ForceAIToOpenTurnInstadOfPlayer();
            EXPECT_TRUE(log.Contains(LogLevel::Info, "forcing AI to open this turn..."));
            EXPECT_EQ(t.battle->state, BattleState::PlayerTurn);
            EXPECT_EQ(AISlot()->DroppedCard()->CurrentFacing(), Facing::Back);
        }
        openers.push_back(*GameController::CurrentTurnOpenedBy);
        PlayPlayerCard();
        ASSERT_TRUE(FinishDuel());
    }
    using enum GameController::GameOperator;
    EXPECT_EQ(openers, (std::vector{AI, AI, AI, Player}));
}

// One duel fought from a score of 3 to 3, with both strengths and the winner of the battle it must
// lead to.
struct FinalDuelCase
{
    const char* name;
    int hussites;
    int crusaders;
    GameFaction winner;
};

inline void PrintTo(const FinalDuelCase& c, std::ostream* os)
{
    *os << c.name;
}

class BattleFinalScoreTest : public BattleSceneTest, public ::testing::WithParamInterface<FinalDuelCase>
{
};

TEST_P(BattleFinalScoreTest, RecordsTheLeaderAsWinner)
{
    const FinalDuelCase& c = GetParam();
    UseStrengths(c.hussites, c.crusaders, 1);
    ChooseGame(GameFaction::Hussites);
    StartBattle();
    // The score shown is only shown: a battle's winner is the leader of its own score.
    t.score->UpdateValues(9, 0);
    SeedForMorale(1, 1);
    PlayToTheEnd();
    EXPECT_EQ(t.battle->state, BattleState::Leaving);
    EXPECT_EQ(GameController::LastBattleWonByFaction, c.winner);
    EXPECT_EQ(t.battle->Stepper().Score().LeadingFaction(), c.winner);
}

// From 3 to 3, equal strengths of 4 draw and leave the score level, 5 against 2 makes it 4 to 3,
// and 1 against 6 makes it 3 to 4.
INSTANTIATE_TEST_SUITE_P(Cases, BattleFinalScoreTest,
                         ::testing::Values(FinalDuelCase{"ThreeAllIsBoth", 4, 4, GameFaction::Both},
                                           FinalDuelCase{"FourThreeIsHussites", 5, 2, GameFaction::Hussites},
                                           FinalDuelCase{"ThreeFourIsCrusaders", 1, 6, GameFaction::Crusaders}),
                         [](const auto& p) { return std::string(p.param.name); });

// A shortcut taken by either side, win or lose, with the fixed score it must leave, Hussites
// first.
struct ShortcutCase
{
    const char* name;
    GameFaction player;
    bool win;
    int hVal;
    int cVal;
    GameFaction winner;
};

inline void PrintTo(const ShortcutCase& c, std::ostream* os)
{
    *os << c.name;
}

class BattleShortcutTest : public BattleSceneTest, public ::testing::WithParamInterface<ShortcutCase>
{
};

TEST_P(BattleShortcutTest, EndsTheBattleAtOnceWithItsScore)
{
    const ShortcutCase& c = GetParam();
    UseMixedDeck();
    ChooseGame(c.player);
    StartBattle();
    PlayPlayerCard(); // a duel under way is dropped, not acknowledged later
    // Stops the duel at its wait for the button, the point from which a later press could carry it
    // on.
    ASSERT_TRUE(host->StepUntil([&] { return t.battlefield->WaitingForFightButton(); }));
    c.win ? t.battle->InstaWin() : t.battle->InstaLoose();
    EXPECT_EQ(t.score->HVal(), c.hVal);
    EXPECT_EQ(t.score->CVal(), c.cVal);
    EXPECT_EQ(GameController::LastBattleWonByFaction, c.winner);
    EXPECT_EQ(t.battle->state, BattleState::Leaving);
    EXPECT_FALSE(t.drag->active);
    // Opened after the shortcut, so it holds only what the late button press and the time after it
    // bring about.
    engine::LogCapture log;
    // The press must find no duel to resume; otherwise the battle would end a second time while it
    // is already leaving.
    t.battlefield->FightButtonDown();
    host->StepSeconds(0.4);
    EXPECT_FALSE(log.Contains(LogLevel::Info, "Battle finished - transitioning to summary"));
    host->StepSeconds(1.0);
    EXPECT_EQ(host->engine().scenes().ActiveSceneName(), "4 Summary");
}

// The score follows the faction that wins, not the operator: a Crusader player who wins gets 1 to
// 5, and one who loses gives the Hussites 5 to 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, BattleShortcutTest,
    ::testing::Values(ShortcutCase{"WinAsCrusaders", GameFaction::Crusaders, true, 1, 5, GameFaction::Crusaders},
                      ShortcutCase{"WinAsHussites", GameFaction::Hussites, true, 5, 1, GameFaction::Hussites},
                      ShortcutCase{"LoseAsHussites", GameFaction::Hussites, false, 1, 5, GameFaction::Crusaders},
                      ShortcutCase{"LoseAsCrusaders", GameFaction::Crusaders, false, 5, 1, GameFaction::Hussites}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(BattleTest, StartedOnItsOwnFightsTheSimulatedGame)
{
    UseMixedDeck();
    GameController::PlayerFaction = GameFaction::Crusaders; // a faction alone is no chosen game
    engine::LogCapture log;
    StartBattle();
    EXPECT_TRUE(log.Contains(LogLevel::Warning, "Entered Level undefined, are you running scene directly in Editor? "
                                                "Overriding with simulated values."));
    EXPECT_EQ(GameController::GameType, GameController::GameTypeSelection::Skirmish);
    // The simulated game replaces the faction set above as well, so Crusaders becomes Hussites.
    EXPECT_EQ(GameController::PlayerFaction, GameFaction::Hussites);
    EXPECT_EQ(GameController::enteredBattleLevelIndex, 0);
    EXPECT_EQ(t.battle->PlayerHand()->cards.size(), 7u);
}

TEST_F(BattleTest, AReplayKeepsItsOwnBattle)
{
    UseMixedDeck();
    ChooseGame(GameFaction::Hussites);
    StartBattle();
    auto& scenes = host->engine().scenes();
    scenes.LoadScene("3 Battle");
    host->StepFrames(2);
    ASSERT_TRUE(Battle::instance);
    EXPECT_EQ(Battle::instance.Get(), t.battle);
    EXPECT_FALSE(t.battle->gameObject().IsBeingDestroyed());
    // The replayed battle opens once its fade-in has uncovered the table.
    ASSERT_TRUE(host->StepUntil([&] { return !t.battle->OpeningPending(); }));
    EXPECT_EQ(t.battle->state, BattleState::PlayerTurn);
}

TEST_F(BattleTest, ATacticsOverrideDoesNotCarryIntoTheNextBattle)
{
    UseMixedDeck();
    ChooseGame(GameFaction::Hussites);
    // Set before the start as if left by an earlier battle. If the flag survived, the AI would
    // open turn 2 as well, and the last check would see AI instead of Player.
    GameController::CurrentTurnOpenedBy = GameOperator::AI;
    GameController::CurrentTurnOpenerOverridden = true;
    StartBattle();
    PlayPlayerCard();
    ASSERT_TRUE(FinishDuel());
    EXPECT_EQ(GameController::CurrentTurnOpenedBy, GameOperator::Player);
}

} // namespace
} // namespace game_test
