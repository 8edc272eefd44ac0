// The autoplayer plays whole battles of the real battle scene headless, through the pointer.
#include "tests/support/run_process.hpp"
#include "tests/support/temp_dir.hpp"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <regex>
#include <sstream>

namespace {

// GoogleTest builds a new fixture for each test, so runs share the temporary folder within one
// test but not between tests.
struct AutoplayRun : ::testing::Test
{
    test_support::TempDir dir;

    /// The log's texts (timestamps dropped) of one autoplayed battle.
    std::vector<std::string> Play(const std::string& name, std::vector<std::string> extra)
    {
        // The log is named after the run, so a second run in the same test does not overwrite the
        // first one's lines.
        const std::string log = (dir / (name + ".log")).string();
        // Two things can end this run: loading "4 Summary" or reaching the 120 seconds. A run
        // stopped by its time limit also exits with 0, so the exit code alone does not prove that
        // the battle was finished; tests that need this look for the quitting line in the log.
        std::vector<std::string> arguments{
            "--headless",    "--data-dir", (dir / "data").string(), "--scene",   "3 Battle", "--autoplay",
            "--max-seconds", "120",        "--quit-on-scene",       "4 Summary", "--log",    log};
        // The caller's words, such as the seed or the faction, are appended after the complete
        // fixed options, so they cannot split an option from its value.
        arguments.insert(arguments.end(), extra.begin(), extra.end());
        const auto result = test_support::RunProcess(CHALICE_EXECUTABLE, arguments);
        EXPECT_EQ(result.exitCode, 0) << result.err;
        return Texts(log);
    }

    /// The log's texts of a whole game autoplayed from the first scene in the data folder `data`. With
    /// seed 1 and the shipped content the first battle, on level 1, is won.
    std::vector<std::string> PlayGame(const std::string& name, const std::string& data, const std::string& seconds)
    {
        // No start scene and no scene to quit on are given here, so the time limit ends the run
        // and `seconds` decides how much of the game gets played.
        const std::string log = (dir / (name + ".log")).string();
        const auto result = test_support::RunProcess(CHALICE_EXECUTABLE,
                                                     {"--headless", "--data-dir", (dir / data).string(), "--autoplay",
                                                      "--seed", "1", "--max-seconds", seconds, "--log", log});
        EXPECT_EQ(result.exitCode, 0) << result.err;
        return Texts(log);
    }

    // Keeps what follows the first space before a bracket: "0.5 [info] Ready" becomes "[info]
    // Ready". Lines without " [" are dropped, and a log that cannot be opened gives an empty list.
    static std::vector<std::string> Texts(const std::string& log)
    {
        std::vector<std::string> lines;
        std::ifstream in(log);
        for (std::string line; std::getline(in, line);)
            if (const auto at = line.find(" ["); at != std::string::npos) lines.push_back(line.substr(at + 1));
        return lines;
    }
};

// Searching backwards from position 0 can match only at the very start, so this is a prefix test
// that does not scan the rest of the line.
std::size_t CountStarting(const std::vector<std::string>& lines, const std::string& start)
{
    return std::size_t(
        std::count_if(lines.begin(), lines.end(), [&](const std::string& line) { return line.rfind(start, 0) == 0; }));
}

// Compares whole lines, level tag included, so a text with anything added to it is not counted.
std::size_t Count(const std::vector<std::string>& lines, const std::string& text)
{
    return std::size_t(std::count(lines.begin(), lines.end(), text));
}

TEST_F(AutoplayRun, ASeededBattleReachesTheSummaryTheSameWayTwice)
{
    const auto first = Play("first", {"--seed", "1"});
    const auto second = Play("second", {"--seed", "1"});
    EXPECT_EQ(first, second);
    // Two empty logs would also be equal, so the exact counts show that the battles were really
    // played: seven cards for each side, one finish and one arrival at the summary.
    EXPECT_EQ(Count(first, "[info] Hussites played a card."), 7u);
    EXPECT_EQ(Count(first, "[info] Crusaders played a card."), 7u);
    EXPECT_EQ(Count(first, "[info] Battle finished - transitioning to summary"), 1u);
    EXPECT_EQ(Count(first, "[info] Scene \"4 Summary\" loaded; quitting as asked"), 1u);
}

TEST_F(AutoplayRun, PlaysTheChosenFactionAndRecordsTheWinnerOfTheScore)
{
    const auto lines = Play("crusaders", {"--seed", "5", "--faction", "Crusaders"});
    ASSERT_FALSE(lines.empty());
    // This warning would mean that the battle had replaced its level with simulated values, so it
    // must be absent for the chosen faction to be tested.
    EXPECT_EQ(Count(lines, "[warning] Entered Level undefined, are you running scene directly in Editor? Overriding "
                           "with simulated values."),
              0u);
    // The first turn: the computer (Hussites) opens, the player answers.
    const auto turn = std::find(lines.begin(), lines.end(), "[info] --- SetGameState to TurnBegin ---");
    ASSERT_NE(turn, lines.end());
    ASSERT_LT(std::distance(turn, lines.end()), std::ptrdiff_t(lines.size()));
    // The fixed offsets from the first TurnBegin pin both order and adjacency: an additional log
    // line between these steps fails the test even when the steps themselves are right.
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

// The table's pictures (strength markers, duel result) come from the database the configuration
// names; under another file name the result button still shows and the battle plays to its end.
TEST_F(AutoplayRun, TheBattleTakesItsPicturesFromTheConfiguredVisualDatabase)
{
    namespace fs = std::filesystem;
    const fs::path content = dir / "content";
    fs::copy(CHALICE_CONTENT_DIR, content, fs::copy_options::recursive);
    fs::rename(content / "visual_database.json", content / "table_pictures.json");
    std::string config;
    {
        std::ifstream in(content / "game_config.json");
        config.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    const std::string named = "\"visual_database.json\"";
    const auto at = config.find(named);
    ASSERT_NE(at, std::string::npos) << config;
    config.replace(at, named.size(), "\"table_pictures.json\"");
    std::ofstream(content / "game_config.json") << config;

    const auto lines = Play("renamed", {"--seed", "1", "--content-dir", content.string()});
    EXPECT_EQ(CountStarting(lines, "[error]"), 0u);
    EXPECT_EQ(Count(lines, "[info] Hussites played a card."), 7u);
    EXPECT_EQ(Count(lines, "[info] Crusaders played a card."), 7u);
    EXPECT_EQ(Count(lines, "[info] Battle finished - transitioning to summary"), 1u);
}

TEST_F(AutoplayRun, AGameFromTheFirstSceneWinsALevelSavesItAndContinuesItNextTime)
{
    // The folder "data" is new at this point, which is why the game offers no campaign to
    // continue. The second run below names the same folder and so finds what this one saved.
    const auto lines = PlayGame("game", "data", "120");
    EXPECT_EQ(CountStarting(lines, "[error]"), 0u);
    // A new campaign from the empty store: no question, the faction, the only open level.
    EXPECT_EQ(Count(lines, "[info] Autoplay presses \"NewCampaignButton\""), 1u);
    EXPECT_EQ(Count(lines, "[info] Autoplay presses \"ConfirmButton\""), 0u);
    // The battle number and the words after "won;" are left open, so the line is recognised by its
    // start and by the level and result within it.
    const auto won = std::find_if(lines.begin(), lines.end(), [](const std::string& line) {
        return line.rfind("[info] Autoplay: battle ", 0) == 0 && line.find(" on level 1 won;") != std::string::npos;
    });
    ASSERT_NE(won, lines.end()) << "level 1 was never won";
    // Back on the map the won level is saved.
    std::ifstream settings(dir / "data" / "settings");
    const std::string stored((std::istreambuf_iterator<char>(settings)), std::istreambuf_iterator<char>());
    std::smatch reached;
    // The dot does not match a line break, so the key must stand on the same line as saved_state.
    // From `saved_state {"_rcli":2}` the group captures "2".
    ASSERT_TRUE(std::regex_search(stored, reached, std::regex(R"(saved_state\s+\{.*"_rcli":(\d+))"))) << stored;
    // A lower bound, because the autoplayer goes on until its time is up and may raise the value
    // further.
    EXPECT_GE(std::stoi(reached[1]), 2) << stored;

    // The next run finds the stored campaign and continues it.
    const auto next = PlayGame("next", "data", "8");
    EXPECT_EQ(CountStarting(next, "[error]"), 0u);
    EXPECT_EQ(Count(next, "[info] Autoplay presses \"ContinueButton\""), 1u);
    EXPECT_EQ(Count(next, "[info] Progress successfully loaded"), 1u);
    EXPECT_EQ(Count(next, "[info] Autoplay presses \"NewCampaignButton\""), 0u);
}

TEST_F(AutoplayRun, ASeededGameFromTheFirstSceneRepeatsItself)
{
    // Each run gets its own data folder. With a shared one, the second would find the first one's
    // campaign and press "ContinueButton", so the logs would differ from the start.
    const auto first = PlayGame("first", "data1", "45");
    const auto second = PlayGame("second", "data2", "45");
    EXPECT_EQ(first, second);
    // Rules out two logs that agree only because no battle was ever reached.
    EXPECT_GE(Count(first, "[info] Hussites played a card."), 1u);
}

} // namespace
