// The autoplayer plays whole battles of the real battle scene headless, through the pointer.
#include "tests/support/run_process.hpp"
#include "tests/support/temp_dir.hpp"

#include <algorithm>
#include <fstream>
#include <gtest/gtest.h>
#include <regex>
#include <sstream>

namespace {

struct AutoplayRun : ::testing::Test
{
    test_support::TempDir dir;

    /// The log's texts (timestamps dropped) of one autoplayed battle.
    std::vector<std::string> Play(const std::string& name, std::vector<std::string> extra)
    {
        const std::string log = (dir / (name + ".log")).string();
        std::vector<std::string> arguments{
            "--headless",    "--data-dir", (dir / "data").string(), "--scene",   "3 Battle", "--autoplay",
            "--max-seconds", "120",        "--quit-on-scene",       "4 Summary", "--log",    log};
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        const auto result = test_support::RunProcess(CHALICE_EXECUTABLE, arguments);
        EXPECT_EQ(result.exitCode, 0) << result.err;
        std::vector<std::string> lines;
        std::ifstream in(log);
        for (std::string line; std::getline(in, line);)
            if (const auto at = line.find(" ["); at != std::string::npos) lines.push_back(line.substr(at + 1));
        return lines;
    }
};

std::size_t Count(const std::vector<std::string>& lines, const std::string& text)
{
    return std::size_t(std::count(lines.begin(), lines.end(), text));
}

TEST_F(AutoplayRun, ASeededBattleReachesTheSummaryTheSameWayTwice)
{
    const auto first = Play("first", {"--seed", "1"});
    const auto second = Play("second", {"--seed", "1"});
    EXPECT_EQ(first, second);
    EXPECT_EQ(Count(first, "[info] Hussites played a card."), 7u);
    EXPECT_EQ(Count(first, "[info] Crusaders played a card."), 7u);
    EXPECT_EQ(Count(first, "[info] Battle finished - transitioning to summary"), 1u);
    EXPECT_EQ(Count(first, "[info] Scene \"4 Summary\" loaded; quitting as asked"), 1u);
}

TEST_F(AutoplayRun, PlaysTheChosenFactionAndRecordsTheWinnerOfTheScore)
{
    const auto lines = Play("crusaders", {"--seed", "5", "--faction", "Crusaders"});
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(Count(lines, "[warning] Entered Level undefined, are you running scene directly in Editor? Overriding "
                           "with simulated values."),
              0u);
    // The first turn: the computer (Hussites) opens, the player answers.
    const auto turn = std::find(lines.begin(), lines.end(), "[info] --- SetGameState to TurnBegin ---");
    ASSERT_NE(turn, lines.end());
    ASSERT_LT(std::distance(turn, lines.end()), std::ptrdiff_t(lines.size()));
    EXPECT_EQ(*(turn + 1), "[info] --- SetGameState to AITurn ---");
    EXPECT_EQ((turn + 2)->rfind("[info] AI cardDefToPlay = hussites_", 0), 0u) << *(turn + 2);
    EXPECT_EQ((turn + 3)->rfind("[info] AI picked to play the cardToPlay=Card (", 0), 0u) << *(turn + 3);
    EXPECT_EQ((turn + 4)->rfind("[info] BattlefieldSlotHussites ParentDroppedCard(", 0), 0u) << *(turn + 4);
    EXPECT_EQ((turn + 5)->rfind("[info] parenting.. current parent of", 0), 0u) << *(turn + 5);
    EXPECT_EQ(*(turn + 6), "[info] Hussites played a card.");
    EXPECT_EQ(*(turn + 7), "[info] --- SetGameState to PlayerTurn ---");
    EXPECT_EQ(Count(lines, "[info] Crusaders played a card."), 7u);
    // The battle ends by recording its winner and fading to the Summary, where the run stops.
    EXPECT_EQ(Count(lines, "[info] --- SetGameState to ProceedToSummary ---"), 1u);
    EXPECT_EQ(Count(lines, "[info] Scene \"4 Summary\" loaded; quitting as asked"), 1u);
}

} // namespace
