// The tutorial's last page offers the first battle's walkthrough again: its button forgets that
// the walkthrough was seen and leads into a Skirmish, whose real battle then shows it.
#include "battle_view/battle_cues.hpp"
#include "engine/store/settings_store.hpp"
#include "game/battle.hpp"
#include "game/battle_walkthrough.hpp"
#include "tests/flow/flow_fixture.hpp"

namespace flow_test {
namespace {

TEST(BattleWalkthrough, TheTutorialsLastPageShowsItAgainInASkirmish)
{
    test_support::TempDir data;
    FlowRun run(data.Path(), 1280, 720, true);
    run.Start("1 Home");
    engine::SettingsStore::Current()->Set(battleWalkthroughSeenKey, "1");
    run.Press("TutorialButton");
    ASSERT_TRUE(run.Shown("Tutorial"));
    // Only the last page offers it.
    for (int page = 0; page < 3; ++page)
    {
        EXPECT_FALSE(run.Shown("WalkthroughButton")) << page;
        run.Press("NextButton");
    }
    ASSERT_TRUE(run.Shown("WalkthroughButton"));
    run.Press("WalkthroughButton");
    EXPECT_FALSE(engine::SettingsStore::Current()->Has(battleWalkthroughSeenKey));
    EXPECT_EQ(GameController::GameType, GameController::GameTypeSelection::Skirmish);
    ASSERT_TRUE(run.Shown("FactionSelect"));
    run.PressAndSettle("HussitesButton");
    ASSERT_EQ(run.Scene(), "3 Battle");
    auto* battle = run.game->world().FindObjectOfType<Battle>();
    ASSERT_NE(battle, nullptr);
    ASSERT_TRUE(run.game->StepUntil([&] { return battle->state == BattleState::PlayerTurn; }, 600));
    auto* cues = run.game->world().FindObjectOfType<BattleCues>(true);
    ASSERT_NE(cues, nullptr);
    EXPECT_TRUE(cues->WalkthroughActive());
    EXPECT_EQ(cues->WalkthroughPage(), 0);
}

} // namespace
} // namespace flow_test
