// Plays the table's moments and saves each frame as a PNG under the build folder
// (battle_screens/), for looking at; the checks read pixels where the layout puts things.
#include "battle_view/battle_spell_cast.hpp"
#include "battle_view/battle_spell_cast_button.hpp"
#include "battle_view/battlefield_result.hpp"
#include "battle_view/battlefield_strength.hpp"
#include "battle_view/card_morale.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "engine/ui/rect_transform.hpp"
#include "tests/battle_view/battle_table_fixture.hpp"

#include <filesystem>

namespace battle_view_test {
namespace {

// The other battle test saves to this folder too; its file names start with real_, while these
// start with a number, so the two sets don't overwrite each other.
const std::filesystem::path kShots = std::filesystem::path(CHALICE_CONTENT_DIR).parent_path() / "battle_screens";

class BattleScreens : public BattleTable
{
  protected:
    // An ASSERT in a helper returns from the helper alone. A picture that can't be saved marks the
    // test as failed, but the test body carries on.
    void Save(const std::string& name)
    {
        std::filesystem::create_directories(kShots);
        ASSERT_TRUE(game->SaveFrame((kShots / (name + ".png")).string()));
    }
    // Adds up the first three channels of one pixel, with the coordinates cut to whole pixels. The
    // sum suits comparisons such as before and after lighting a slot, not exact colours.
    int Brightness(engine::Vec3 worldPoint)
    {
        const engine::Vec2 p = ScreenOf(worldPoint);
        const auto px = game->PixelAt(static_cast<int>(p.x), static_cast<int>(p.y));
        return px[0] + px[1] + px[2];
    }
    // The picture belongs to the current scene, so this has to be called again after every Open,
    // which builds a new one.
    void Background()
    {
        auto& background = Named<engine::SpriteRenderer>("Background");
        background.sprite = engine::Sprite::Load("pictures/backgrounds/level_00_skirmish.png");
    }
    /// The AI opens face down, as the battle does on entering AITurn.
    Card& AIOpens()
    {
        // Index 2 is the third card of the AI's hand, which exists only after the fixture's first
        // frame has dealt the cards.
        Card& card = *HandSlots("HandAI")[2]->SpawnedCardView();
        auto& slot = Named<BattlefieldSlot>("BattlefieldSlotCrusaders");
        slot.ActivateForCardDrop();
        card.RandomizeRotation();
        slot.ParentDroppedCard(card);
        card.ParkToPosition(slot.transform().Position());
        // Dealt AI cards lie face up, so the back has to be turned up by hand.
        card.SetVisibleVisual(Facing::Back);
        return card;
    }
};

TEST_F(BattleScreens, TheTableThroughABattle)
{
    Background();
    game->StepSeconds(0.5);
    Save("1_deal");
    game->StepSeconds(0.8);
    Card& aiCard = AIOpens();
    game->StepSeconds(0.4);
    Save("2_ai_face_down_opening");
    const engine::Vec3 aiSlot = Named<BattlefieldSlot>("BattlefieldSlotCrusaders").transform().Position();
    EXPECT_EQ(aiCard.CurrentFacing(), Facing::Back);

    auto& playerSlot = Named<BattlefieldSlot>("BattlefieldSlotHussites");
    const int dimmed = Brightness(playerSlot.transform().Position() + engine::Vec3(0.0f, 1.1f, 0.0f));
    battle()->state = BattleState::PlayerTurn;
    GameController::CurrentTurnOpenedBy = GameController::GameOperator::AI;
    playerSlot.ActivateForCardDrop();
    Named<BattleSpellCast>("SpellCast").ReEnableSpellCastInteractability();
    game->StepSeconds(0.3);
    EXPECT_GT(Brightness(playerSlot.transform().Position() + engine::Vec3(0.0f, 1.1f, 0.0f)), dimmed);

    Card& held = *HandSlots("HandPlayer")[3]->SpawnedCardView();
    auto* input = game->subsystems().input;
    const engine::Vec3 from = held.transform().Position() + engine::Vec3(-0.5f, -0.7f, 0.0f);
    input->QueuePointerMove(ScreenOf(from));
    input->QueuePointerDown(ScreenOf(from));
    game->StepFrames(1);
    input->QueuePointerMove(ScreenOf(playerSlot.transform().Position() + engine::Vec3(-0.5f, -0.4f, 0.0f)));
    game->StepSeconds(0.4);
    Save("3_held_card_over_lit_slot");
    EXPECT_EQ(held.TargetBattlefieldSlot(), &playerSlot);
    input->QueuePointerUp(ScreenOf(playerSlot.transform().Position()));
    game->StepSeconds(0.4);

    // The duel: reveal, strengths, morale.
    auto& hStrength = Named<BattlefieldStrength>("StrengthHussites");
    auto& cStrength = Named<BattlefieldStrength>("StrengthCrusaders");
    hStrength.SetValue(held.CardDef()->GetStrengthAgainstAnotherUnit(*aiCard.CardDef()), true, false);
    aiCard.AnimateFrontFacingIn();
    cStrength.SetValue(aiCard.CardDef()->GetStrengthAgainstAnotherUnit(*held.CardDef()), true, false);
    game->StepSeconds(0.5);
    Named<CardMorale>("MoraleHussites").HardSetAsGreatAndShow();
    hStrength.UpdateValueWithMorale(hStrength.Strength() + 1);
    Named<CardMorale>("MoraleCrusaders").RandomizeAndShow(0);
    cStrength.UpdateValueWithMorale(cStrength.Strength() - 1);
    auto* fight = world().Find("Battlefield")->FindDescendant("ButtonFight");
    fight->SetActive(true);
    fight->GetComponent<engine::Animator>()->SetBool("Pulse", true);
    game->StepSeconds(0.6);
    Save("4_duel_with_morale");
    EXPECT_EQ(aiCard.CurrentFacing(), Facing::Front);
    game->Click(ScreenOf(fight->transform().Position()));
    EXPECT_EQ(battlefield()->fightPresses, 1);

    fight->SetActive(false);
    aiCard.DesaturateFrontRenderer(2.0f);
    Named<BattlefieldResult>("Result").ShowFightResult(GameController::GameFaction::Crusaders);
    game->StepSeconds(2.1);
    Save("5_result");
    EXPECT_GT(aiCard.front->GetFloat(engine::SpriteRenderer::kEffectAmount), 0.99f);
    (void)aiSlot;
}

TEST_F(BattleScreens, ASpellWithItsHint)
{
    Background();
    game->StepSeconds(1.3);
    AIOpens();
    battle()->state = BattleState::PlayerTurn;
    GameController::CurrentTurnOpenedBy = GameController::GameOperator::AI;
    Named<BattleSpellCast>("SpellCast").ReEnableSpellCastInteractability();
    game->StepFrames(2);
    auto& scout = Named<BattleSpellCastButton>("Spell scout");
    // Hover the button as a player would.
    engine::GameObject& buttonObject = scout.gameObject();
    engine::Vec2 centre{0.0f};
    // Searches the left 400 pixels in steps of 4 for a point inside the button. A zero centre
    // means not found yet: the break leaves the inner loop and the outer condition then ends the
    // search. The hit lies at the button's edge, so it is moved 30 pixels inwards on both axes:
    // (40, 100) becomes (70, 130).
    for (int y = 0; y < 720 && centre == engine::Vec2(0.0f); y += 4)
        for (int x = 0; x < 400; x += 4)
            if (engine::RectTransform::Of(buttonObject)
                    .ContainsScreenPoint({static_cast<float>(x), static_cast<float>(y)}))
            {
                centre = {static_cast<float>(x) + 30.0f, static_cast<float>(y) + 30.0f};
                break;
            }
    // A centre still at zero means the search found no button, and hovering there would test
    // nothing.
    ASSERT_NE(centre, engine::Vec2(0.0f));
    game->subsystems().input->QueuePointerMove(centre);
    game->StepFrames(2);
    EXPECT_TRUE(scout.hintPanel->ActiveSelf());
    Save("6_spell_hint");
    game->Click(centre);
    game->StepSeconds(0.3);
    EXPECT_FALSE(scout.gameObject().ActiveSelf());
    // The spent spell's hint goes with its button, off the revealed card.
    EXPECT_FALSE(scout.hintPanel->ActiveSelf());
    EXPECT_EQ(Named<BattlefieldSlot>("BattlefieldSlotCrusaders").DroppedCard()->CurrentFacing(), Facing::Front);
    Save("7_after_scout");
}

TEST_F(BattleScreens, APhoneSizedWindow)
{
    // Replaces the game that SetUp opened, so references taken from the earlier world are no
    // longer valid.
    Open(800, 450);
    Background();
    game->StepSeconds(1.3);
    AIOpens();
    game->StepSeconds(0.4);
    Save("8_phone_800x450");
    // The frame fills the window: the corners show the table, not the clear colour.
    EXPECT_GT(Brightness(engine::Camera::Main(world())->ScreenToWorld({4.0f, 440.0f})), 30);
    Open(1000, 750);
    Background();
    game->StepSeconds(1.3);
    Save("9_window_4x3");
    // On a squarer window the 16 x 9 frame stays whole: the row of hand cards is inside.
    const auto slots = HandSlots("HandPlayer");
    // The point lies 0.7 units to the right of the last slot's centre, and its x must stay below
    // the window's width of 1000.
    const engine::Vec2 last = ScreenOf(slots.back()->transform().Position() + engine::Vec3(0.7f, 0.0f, 0.0f));
    EXPECT_LT(last.x, 1000.0f);
}

} // namespace
} // namespace battle_view_test
