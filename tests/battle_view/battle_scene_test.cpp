// The battle scene with the real battle logic, played as a player would.
#include "battle_view/battle_hand_slot.hpp"
#include "battle_view/battle_scene.hpp"
#include "battle_view/battle_score.hpp"
#include "battle_view/battlefield_result.hpp"
#include "battle_view/battlefield_slot.hpp"
#include "battle_view/card.hpp"
#include "engine/log/format.hpp"
#include "engine/platform/platform_info.hpp"
#include "engine/render/camera.hpp"
#include "engine/ui/rect_transform.hpp"
#include "game/battle.hpp"
#include "game/battle_logic_components.hpp"
#include "game/battlefield.hpp"
#include "tests/battle_view/battle_table_fixture.hpp"

#include <filesystem>

namespace battle_view_test {
namespace {

TEST(BattleScene, APlayerPlaysADuelThroughTheRealLogic)
{
    // GameController keeps its state in statics, which outlive any one game, so they are reset
    // before the scene loads and reads them.
    GameController::ResetGameState();
    test_support::HeadlessGame game(TableConfig());
    RegisterBattleScene(game.scenes(), RegisterBattleLogicComponents);
    game.scenes().LoadNow(game.scenes().IndexOf(battleSceneName));
    engine::World& world = game.world();
    // The main camera is looked up on each call, and the lambda turns a world position into the
    // screen point that the pointer calls need.
    const auto screen = [&](engine::Vec3 p) { return engine::Camera::Main(world)->WorldToScreen(p); };
    Battle* battle = world.FindObjectOfType<Battle>();
    ASSERT_NE(battle, nullptr);
    // The real logic reaches the player's turn on its own, so the test steps until it does. ASSERT
    // ends the test here on failure, since the later steps need that turn.
    ASSERT_TRUE(game.StepUntil([&] { return battle->state == BattleState::PlayerTurn; }));
    game.StepSeconds(1.3);
    // The pictures go beside the content folder: a content folder of out/content gives
    // out/battle_screens.
    const std::filesystem::path shots = std::filesystem::path(CHALICE_CONTENT_DIR).parent_path() / "battle_screens";
    std::filesystem::create_directories(shots);
    game.SaveFrame((shots / "real_1_player_turn.png").string());

    auto* slot = world.Find("Battlefield")->FindDescendant("BattlefieldSlotHussites")->GetComponent<BattlefieldSlot>();
    auto* hand = world.Find("HandPlayer");
    Card* card = hand->GetComponentsInChildren<BattleHandSlot>()[0]->SpawnedCardView();
    ASSERT_TRUE(slot->AcceptsCards());
    // The hand is counted before the drag because the drop itself takes the card out. The same
    // number serves for the check at the end.
    const std::size_t before = battle->PlayerHand()->cards.size();
    game.Drag(screen(card->transform().Position()), screen(slot->transform().Position()), 30, 10);
    EXPECT_TRUE(card->played);
    EXPECT_EQ(battle->PlayerHand()->cards.size(), before - 1);
    EXPECT_EQ(battle->state, BattleState::Duel);

    Battlefield* battlefield = world.FindObjectOfType<Battlefield>();
    // The fight button is clicked only once the battlefield says it is waiting for it. The same
    // pattern guards the click on the result further down.
    ASSERT_TRUE(game.StepUntil([&] { return battlefield->WaitingForFightButton(); }, 600));
    game.StepSeconds(0.3);
    game.SaveFrame((shots / "real_2_duel.png").string());
    game.Click(screen(world.Find("Battlefield")->FindDescendant("ButtonFight")->transform().Position()));
    ASSERT_TRUE(game.StepUntil([&] { return battlefield->WaitingForAcknowledgement(); }, 1200));
    game.StepSeconds(0.5);
    game.SaveFrame((shots / "real_3_result.png").string());
    auto* result = world.FindObjectOfType<BattlefieldResult>();
    game.Click(screen(result->VisualPlayerButton()->transform().Position()));
    game.StepSeconds(0.5);
    // Only the end of the duel is checked, not which state follows it.
    EXPECT_NE(battle->state, BattleState::Duel);
    EXPECT_EQ(slot->DroppedCard(), nullptr);
    // Still one card fewer than at the start, so finishing the duel has neither given the played
    // card back nor dealt a new one.
    EXPECT_EQ(battle->PlayerHand()->cards.size(), before - 1);
}

// The development build's shortcuts end the battle at once through the real battle: the player's
// side (Hussites in the simulated skirmish) wins or loses 5 : 1 and the battle is leaving.
TEST(BattleScene, TheDevelopmentShortcutsEndTheBattleWithTheirScore)
{
    if (!engine::PlatformInfo::IsDevelopmentBuild())
        GTEST_SKIP() << "the development shortcuts are built into development builds only";
    struct Case
    {
        const char* button;
        int hussites;
        int crusaders;
        GameController::GameFaction winner;
    };
    for (const Case& c : {Case{"InstaWin", 5, 1, GameController::GameFaction::Hussites},
                          Case{"InstaLoose", 1, 5, GameController::GameFaction::Crusaders}})
    {
        SCOPED_TRACE(c.button);
        GameController::ResetGameState();
        test_support::HeadlessGame game(TableConfig());
        RegisterBattleScene(game.scenes(), RegisterBattleLogicComponents);
        game.scenes().LoadNow(game.scenes().IndexOf(battleSceneName));
        engine::World& world = game.world();
        Battle* battle = world.FindObjectOfType<Battle>();
        ASSERT_NE(battle, nullptr);
        ASSERT_TRUE(game.StepUntil([&] { return battle->state == BattleState::PlayerTurn; }));
        game.StepSeconds(1.0); // the fade-in over
        engine::GameObject* canvas = world.Find("DebugCanvas");
        ASSERT_NE(canvas, nullptr);
        engine::GameObject* button = canvas->FindDescendant(c.button);
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->ActiveInHierarchy());
        game.Click(engine::RectTransform::Of(*button).ScreenRect().Center());
        EXPECT_EQ(battle->state, BattleState::Leaving);
        EXPECT_EQ(battle->Stepper().Score().HVal, c.hussites);
        EXPECT_EQ(battle->Stepper().Score().CVal, c.crusaders);
        auto* shown = dynamic_cast<BattleScore*>(battle->score.Get());
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(shown->text->text, engine::Format("{0} : {1}", c.hussites, c.crusaders));
        EXPECT_EQ(GameController::LastBattleWonByFaction, c.winner);
    }
}

// A release build shows no shortcuts: their buttons are hidden and a click where one would be
// leaves the battle in the player's turn.
TEST(BattleScene, AReleaseBuildHasNoDevelopmentShortcuts)
{
    if (engine::PlatformInfo::IsDevelopmentBuild()) GTEST_SKIP() << "development builds keep the shortcuts";
    GameController::ResetGameState();
    test_support::HeadlessGame game(TableConfig());
    RegisterBattleScene(game.scenes(), RegisterBattleLogicComponents);
    game.scenes().LoadNow(game.scenes().IndexOf(battleSceneName));
    engine::World& world = game.world();
    Battle* battle = world.FindObjectOfType<Battle>();
    ASSERT_NE(battle, nullptr);
    ASSERT_TRUE(game.StepUntil([&] { return battle->state == BattleState::PlayerTurn; }));
    game.StepSeconds(1.0);
    for (const char* name : {"InstaWin", "InstaLoose"})
    {
        SCOPED_TRACE(name);
        engine::GameObject* button = nullptr;
        for (auto* root : world.Roots())
            if (!button) button = root->FindDescendant(name);
        ASSERT_NE(button, nullptr) << "the layout still holds it";
        EXPECT_FALSE(button->ActiveInHierarchy());
        game.Click(engine::RectTransform::Of(*button).ScreenRect().Center());
        EXPECT_EQ(battle->state, BattleState::PlayerTurn);
    }
}

// The table's pieces play from the battle's own sound effects, not a copy of their own.
TEST(BattleScene, ThePiecesShareTheBattlesSounds)
{
    GameController::ResetGameState();
    test_support::HeadlessGame game(TableConfig());
    RegisterBattleScene(game.scenes(), RegisterBattleLogicComponents);
    game.scenes().LoadNow(game.scenes().IndexOf(battleSceneName));
    Battle* battle = game.world().FindObjectOfType<Battle>();
    ASSERT_NE(battle, nullptr);
    // Two null pointers would compare equal in the next check, so a missing database has to be
    // ruled out first.
    ASSERT_NE(battle->SoundDatabase(), nullptr);
    // This compares addresses, not contents: a second database loaded from the same data would
    // fail.
    EXPECT_EQ(BattleAssets::Sounds(game.world()), battle->SoundDatabase());
}

} // namespace
} // namespace battle_view_test
