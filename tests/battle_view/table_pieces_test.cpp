#include "battle_view/battle_score.hpp"
#include "battle_view/battle_spell_cast.hpp"
#include "battle_view/battle_spell_cast_button.hpp"
#include "battle_view/battle_status_debug.hpp"
#include "battle_view/battlefield_result.hpp"
#include "battle_view/battlefield_strength.hpp"
#include "battle_view/card_morale.hpp"
#include "engine/log/log.hpp"
#include "engine/platform/platform_info.hpp"
#include "engine/ui/canvas_group.hpp"
#include "input/draggable.hpp"
#include "tests/battle_view/battle_table_fixture.hpp"
#include "tests/support/temp_dir.hpp"
#include "toolkit/visual_database_so.hpp"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace battle_view_test {
namespace {

using Faction = GameController::GameFaction;

// Compares the two hands after the same deal. The AI's cards must be in place after the first
// frame and not be draggable, while the player's cards start away from their slots and set off in
// turn.
TEST_F(BattleTable, PlayerCardsSlideInOneAfterAnotherWithSoundAndAICardsLieStillAndSilent)
{
    // The fixture has stepped one frame: the cards are made and the first started.
    const auto player = HandSlots("HandPlayer");
    const auto ai = HandSlots("HandAI");
    ASSERT_EQ(player.size(), 7u);
    ASSERT_EQ(ai.size(), 7u);
    for (BattleHandSlot* slot : ai)
    {
        ASSERT_NE(slot->SpawnedCardView(), nullptr);
        const engine::Vec3 at = slot->SpawnedCardView()->transform().Position();
        EXPECT_NEAR(at.x, slot->transform().Position().x, 1e-4f);
        EXPECT_NEAR(at.y, slot->transform().Position().y, 1e-4f);
        EXPECT_EQ(slot->SpawnedCardView()->CurrentFacing(), Facing::Front);
        EXPECT_FALSE(slot->SpawnedCardView()->OwnDraggable()->enabled());
    }
    game->StepFrames(1);
    // A count of one proves two things: the AI's cards made no sound, and the later player cards
    // are still waiting.
    EXPECT_EQ(battleAudio().ActiveOneShots(), 1); // slot 0's card only
    Card& third = *player[3]->SpawnedCardView();
    const engine::Vec3 start = third.transform().Position();
    // A card starts 4 units below its slot and at three quarters of its x. For a slot at (2, -3)
    // that is (1.5, -7), so the cards spread outwards as they rise.
    EXPECT_NEAR(start.x, 0.75f * player[3]->transform().Position().x, 1e-4f);
    EXPECT_NEAR(start.y, player[3]->transform().Position().y - 4.0f, 1e-4f);
    // The card in slot 3 is still waiting after 0.43 seconds and moving 0.05 seconds later. That
    // fits a delay of 0.15 seconds per slot, since 3 x 0.15 is 0.45.
    game->StepSeconds(0.43);
    EXPECT_EQ(third.transform().Position(), start);
    game->StepSeconds(0.05);
    EXPECT_NE(third.transform().Position(), start);
    EXPECT_GE(battleAudio().ActiveOneShots(), 1);
    // About 1.18 seconds have now passed since the first checks, enough for the last card to
    // arrive as well.
    game->StepSeconds(0.7);
    for (BattleHandSlot* slot : player)
    {
        const engine::Vec3 at = slot->SpawnedCardView()->transform().Position();
        EXPECT_NEAR(at.x, slot->transform().Position().x, 1e-4f);
        EXPECT_NEAR(at.y, slot->transform().Position().y, 1e-4f);
    }
}

TEST_F(BattleTable, StrengthColumnShowsItsMarkersAndStaysCentredOnTheIndicator)
{
    BattlefieldStrength& strength = Named<BattlefieldStrength>("StrengthHussites");
    const engine::Vec3 home = strength.transform().Position();
    const auto visible = [&] {
        int n = 0;
        for (const auto& unit : strength.Units())
            n += unit->ActiveInHierarchy() ? 1 : 0;
        return n;
    };
    const auto wrapperY = [&] { return strength.centeringWrapper->transform().Position().y - home.y; };

    engine::LogCapture log;
    strength.SetValue(3, true, false);
    ASSERT_TRUE(log.Contains(engine::LogLevel::Info, "BattlefieldStrength unitSpacing=0.42"));
    const float spacing = strength.UnitSpacing();
    EXPECT_EQ(strength.Units().size(), 6u);
    EXPECT_EQ(visible(), 3);
    EXPECT_NEAR(wrapperY(), spacing, 1e-4f);
    game->StepSeconds(0.3);

    strength.SetValue(4, false, false);
    EXPECT_EQ(strength.DecreaseByOneInFightCycle(3), true);
    EXPECT_EQ(visible(), 3);
    EXPECT_NEAR(wrapperY(), 1.5f * spacing, 1e-4f);
    game->StepSeconds(0.125);
    EXPECT_GT(wrapperY(), spacing + 1e-3f);
    EXPECT_LT(wrapperY(), 1.5f * spacing - 1e-3f);
    game->StepSeconds(0.15);
    EXPECT_NEAR(wrapperY(), spacing, 1e-4f);

    // Above six: all six show and the column stays on its centre.
    strength.SetValue(7, false, false);
    EXPECT_EQ(visible(), 6);
    EXPECT_NEAR(wrapperY(), 2.5f * spacing, 1e-4f);
    EXPECT_TRUE(strength.DecreaseByOneInFightCycle(6));
    game->StepSeconds(0.3);
    EXPECT_EQ(visible(), 6);
    EXPECT_NEAR(wrapperY(), 2.5f * spacing, 1e-4f);

    for (int value : {1, 0, -1})
    {
        strength.SetValue(value, false, false);
        EXPECT_EQ(visible(), std::max(value, 0));
        EXPECT_NEAR(wrapperY(), 0.0f, 1e-4f) << value;
    }
    strength.ResetAndHide();
    EXPECT_EQ(strength.Strength(), -1);
    EXPECT_FALSE(strength.centeringWrapper->ActiveSelf());
}

TEST_F(BattleTable, OnlyThePlayersMoraleMakesASound)
{
    CardMorale& player = Named<CardMorale>("MoraleHussites");
    CardMorale& ai = Named<CardMorale>("MoraleCrusaders");
    battleAudio().Stop();
    ai.RandomizeAndShow(0);
    EXPECT_FALSE(battleAudio().IsPlaying());
    ASSERT_EQ(ai.MoraleIndex(), 0);
    EXPECT_TRUE(ai.moraleVisual->visible);
    EXPECT_EQ(ai.moraleVisual->sprite, ai.moraleSprites[static_cast<std::size_t>(*ai.MoraleIndex())]);
    EXPECT_NEAR(ai.transform().localEulerAngles.z, -2.0f, 1e-4f); // right of the centre line

    player.HardSetAsGreatAndShow();
    EXPECT_EQ(player.Morale(), 1);
    EXPECT_EQ(battleAudio().clip, sounds().moraleBoostCardRevealed);
    EXPECT_NEAR(player.transform().localEulerAngles.z, 2.0f, 1e-4f);
    game->StepSeconds(0.3);
    EXPECT_NEAR(player.moraleVisual->color.a, 1.0f, 1e-4f);
    EXPECT_NEAR(player.transform().localEulerAngles.z, 0.0f, 1e-4f);

    player.ResetAndHide(true);
    EXPECT_FALSE(player.MoraleIndex());
    engine::LogCapture log;
    EXPECT_EQ(player.Morale(), 0);
    EXPECT_TRUE(
        log.Contains(engine::LogLevel::Error, "MoraleHussites morale not generated, before asking for a value."));
    game->StepSeconds(0.3);
    EXPECT_FALSE(player.moraleVisual->visible);
}

TEST_F(BattleTable, ResultShowsThePicturesOfTheOutcomeAndHides)
{
    BattlefieldResult& result = Named<BattlefieldResult>("Result");
    const VisualDatabaseSO& visuals = *BattleAssets::Visuals(world());
    EXPECT_FALSE(result.VisualPlayerButton()->ActiveSelf());
    // Who plays, who lost, and the three pictures that should follow. Faction::Both as the loser
    // stands for a draw.
    struct Case
    {
        Faction player;
        Faction defeated;
        engine::Sprite hussites, crusaders, button;
    };
    // The side pictures depend on the loser alone, while the button also depends on who is
    // playing: with the Crusaders beaten it shows a win to a Hussite player and a defeat to a
    // Crusader one.
    const Case cases[] = {
        {Faction::Hussites, Faction::Both, visuals.factionDrawGame, visuals.factionDrawGame,
         visuals.resultButtonDrawGame},
        {Faction::Crusaders, Faction::Both, visuals.factionDrawGame, visuals.factionDrawGame,
         visuals.resultButtonDrawGame},
        {Faction::Hussites, Faction::Crusaders, visuals.factionWon, visuals.factionDefeated, visuals.resultButtonWon},
        {Faction::Crusaders, Faction::Crusaders, visuals.factionWon, visuals.factionDefeated,
         visuals.resultButtonDefeated},
    };
    for (const Case& c : cases)
    {
        // The faction is changed after the scene was built, so the piece has to read it when the
        // result is shown and not keep it from the start.
        GameController::PlayerFaction = c.player;
        result.ShowFightResult(c.defeated);
        EXPECT_EQ(result.visualHussites->sprite, c.hussites);
        EXPECT_EQ(result.visualCrusaders->sprite, c.crusaders);
        EXPECT_EQ(result.visualPlayer->sprite, c.button);
        EXPECT_TRUE(result.visualPlayerAnim->GetBool("Pulse"));
        game->StepSeconds(0.3);
        EXPECT_NEAR(result.visualHussites->color.a, 1.0f, 1e-4f);
        EXPECT_TRUE(result.VisualPlayerButton()->ActiveSelf());
        result.Hide();
        EXPECT_FALSE(result.visualPlayerAnim->GetBool("Pulse"));
        // Hiding fades too: the pulse stops at once, but the objects are switched off only when
        // the fade is over.
        game->StepSeconds(0.3);
        EXPECT_FALSE(result.visualHussites->gameObject().ActiveSelf());
        EXPECT_FALSE(result.VisualPlayerButton()->ActiveSelf());
    }

    // The result button acknowledges on a click.
    GameController::PlayerFaction = Faction::Hussites;
    result.ShowFightResult(Faction::Crusaders);
    game->StepSeconds(0.3);
    game->Click(ScreenOf(result.VisualPlayerButton()->transform().Position()));
    // Exactly one: showing and hiding the results above must not have counted as an
    // acknowledgement.
    EXPECT_EQ(battlefield()->acknowledgements, 1);
}

TEST_F(BattleTable, ScorePulsesAfterEveryIncrement)
{
    BattleScore& score = Named<BattleScore>("ScoreText");
    score.UpdateValues(2, 3);
    EXPECT_EQ(score.text->text, "2 : 3");
    score.Increment(ScoreValues{3, 3});
    EXPECT_EQ(score.text->text, "3 : 3");
    game->StepSeconds(0.125);
    EXPECT_NEAR(score.transform().localScale.x, 1.15f, 0.01f);
    game->StepSeconds(0.27);
    EXPECT_NEAR(score.transform().localScale.x, 1.0f, 1e-4f);
    score.Increment(ScoreValues{3, 3}); // a draw: the same score, pulsed again
    EXPECT_EQ(score.text->text, "3 : 3");
    game->StepSeconds(0.125);
    EXPECT_NEAR(score.transform().localScale.x, 1.15f, 0.01f);
}

TEST_F(BattleTable, SpellPanelOffersEachAcquiredSpellWhenItMakesSenseAndHintsOnlyWhileOpen)
{
    BattleSpellCast& panel = Named<BattleSpellCast>("SpellCast");
    auto buttons = panel.SpellCastButtons();
    // One button for each of the four spells that the fixture lists as acquired.
    ASSERT_EQ(buttons.size(), 4u);
    // Searches the list taken at the start and not the panel, which answers null for a spent
    // spell. A missing button throws, because there is no reference to return.
    const auto button = [&](SpellSO::SpellType type) -> BattleSpellCastButton& {
        for (auto* b : buttons)
            if (b->SpellDef()->spellType == type) return *b;
        throw std::runtime_error("no button");
    };
    EXPECT_FALSE(panel.WrapperUIGroup()->interactable);
    // Hovering the closed panel shows no hint.
    button(SpellSO::SpellType::Scout).ThisButtonPointerEnter();
    EXPECT_FALSE(button(SpellSO::SpellType::Scout).hintPanel->ActiveSelf());

    using Op = GameController::GameOperator;
    // The opener of a turn and, for each spell, whether its button should be usable.
    struct Turn
    {
        Op openedBy;
        bool defense, scout, tactics, warCry;
    };
    // Defense and WarCry are on offer whoever opens. Scout needs a turn the AI opened and Tactics
    // one the player opened, so each is refused in the other's case.
    for (const Turn& t : {Turn{Op::AI, true, true, false, true}, Turn{Op::Player, true, false, true, true}})
    {
        GameController::CurrentTurnOpenedBy = t.openedBy;
        battle()->state = BattleState::PlayerTurn;
        panel.ReEnableSpellCastInteractability();
        EXPECT_TRUE(panel.WrapperUIGroup()->interactable);
        EXPECT_EQ(button(SpellSO::SpellType::Defense).button->IsInteractable(), t.defense);
        EXPECT_EQ(button(SpellSO::SpellType::Scout).button->IsInteractable(), t.scout);
        EXPECT_EQ(button(SpellSO::SpellType::Tactics).button->IsInteractable(), t.tactics);
        EXPECT_EQ(button(SpellSO::SpellType::WarCry).button->IsInteractable(), t.warCry);
    }

    BattleSpellCastButton& defense = button(SpellSO::SpellType::Defense);
    defense.ThisButtonPointerEnter();
    EXPECT_TRUE(defense.hintPanel->ActiveSelf());
    EXPECT_EQ(defense.hintText->text, defense.SpellDef()->FullDescription());
    defense.ThisButtonPointerExit();
    EXPECT_FALSE(defense.hintPanel->ActiveSelf());

    // Casting by a click: the spell is activated, its button goes and the panel closes.
    game->StepFrames(1);
    // The handlers are called directly, without a pointer, so this checks what casting does and
    // not whether the click finds the button.
    defense.ThisButtonDown();
    EXPECT_EQ(battlefield()->activated, std::vector{SpellSO::SpellType::Defense});
    EXPECT_FALSE(defense.gameObject().ActiveSelf());
    EXPECT_EQ(panel.SpellButton(SpellSO::SpellType::Defense), nullptr);
    EXPECT_FALSE(panel.WrapperUIGroup()->interactable);
    EXPECT_EQ(battleAudio().clip, sounds().spellPlayed);
    EXPECT_TRUE(Named<BattlefieldSlot>("BattlefieldSlotHussites").activeSpellIndicator->visible);

    // Tactics hands the opening to the AI.
    panel.ReEnableSpellCastInteractability();
    // The last pass of the loop above left the player as opener, which is what makes Tactics
    // available here. The panel had closed after the first cast and had to be enabled again before
    // this one.
    button(SpellSO::SpellType::Tactics).ThisButtonDown();
    EXPECT_EQ(battle()->forcedOpenings, 1);
    EXPECT_FALSE(panel.WrapperUIGroup()->interactable);
}

TEST_F(BattleTable, DebugStripAppendsEachNewStateInItsColour)
{
    if (!engine::PlatformInfo::IsDevelopmentBuild())
        GTEST_SKIP() << "the debugging strip is shown and kept up in development builds only";
    BattleStatusDebug& strip = Named<BattleStatusDebug>("DebugText");
    EXPECT_EQ(strip.debugText->text, "Init");
    for (BattleState s : {BattleState::BattleBegin, BattleState::TurnBegin, BattleState::AITurn, BattleState::AITurn,
                          BattleState::PlayerTurn})
        strip.AppendStatusChange(s);
    EXPECT_EQ(strip.debugText->text, "Init, <color=white>BattleBegin</color>, <color=yellow>TurnBegin</color>, "
                                     "<color=red>AITurn</color>, <color=aqua>PlayerTurn</color>");
}

TEST(BattleLayout, BadLayoutDataFailsWithItsMessageAndBuildsNothing)
{
    test_support::TempDir dir;
    const std::filesystem::path content = CHALICE_CONTENT_DIR;
    std::ifstream in(content / "scenes/battle.json");
    std::stringstream text;
    text << in.rdbuf();
    std::string layout = text.str();
    const std::string poor = "\"pictures/battle/morale_hussites_poor.png\",";
    ASSERT_NE(layout.find(poor), std::string::npos);
    layout.erase(layout.find(poor), poor.size());
    // The broken layout goes into a content folder of its own (links to the built one), never into
    // the shared one, where other tests running at the same time would find it.
    namespace fs = std::filesystem;
    test_support::TempDir own;
    for (const fs::directory_entry& entry : fs::directory_iterator(content))
        if (entry.path().filename() != "scenes") fs::create_symlink(entry.path(), own.Path() / entry.path().filename());
    fs::create_directory(own.Path() / "scenes");
    for (const fs::directory_entry& entry : fs::directory_iterator(content / "scenes"))
        fs::create_symlink(entry.path(), own.Path() / "scenes" / entry.path().filename());
    engine::EngineConfig config = TableConfig();
    config.contentDir = own.Path().string();
    test_support::HeadlessGame game(config);
    const auto file = own.Path() / "scenes/battle_broken_test.json";
    {
        std::ofstream out(file);
        out << layout;
    }
    RegisterBattleViewComponents(game.world());
    RegisterFakeLogic(game.world());
    engine::LogCapture log;
    const engine::BuildResult built = engine::BuildScene(game.world(), "scenes/battle_broken_test.json");
    std::filesystem::remove(file);
    EXPECT_FALSE(built.Ok());
    EXPECT_TRUE(built.roots.empty());
    EXPECT_NE(built.error.find("scenes/battle_broken_test.json: /objects/"), std::string::npos) << built.error;
    EXPECT_NE(built.error.find("moraleSprites: expected one picture per morale level (3)"), std::string::npos)
        << built.error;
}

} // namespace
} // namespace battle_view_test
