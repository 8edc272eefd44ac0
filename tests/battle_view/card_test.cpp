#include "battle_view/battle_hand_slot.hpp"
#include "battle_view/battlefield_slot.hpp"
#include "battle_view/card.hpp"
#include "engine/log/log.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/sorting_group.hpp"
#include "input/draggable.hpp"
#include "tests/battle_view/battle_table_fixture.hpp"

#include <cmath>

namespace battle_view_test {
namespace {

class CardOnTable : public BattleTable
{
  protected:
    // The dealt cards have all arrived after 1.15 s.
    void SetUp() override
    {
        BattleTable::SetUp();
        game->StepSeconds(1.3);
    }

    Card& PlayerCard(std::size_t slot) { return *HandSlots("HandPlayer").at(slot)->SpawnedCardView(); }

    void PointerDown(engine::Vec3 worldPoint)
    {
        auto* input = game->subsystems().input;
        input->QueuePointerMove(ScreenOf(worldPoint));
        input->QueuePointerDown(ScreenOf(worldPoint));
        game->StepFrames(1);
    }
    void PointerMove(engine::Vec3 worldPoint, int frames)
    {
        game->subsystems().input->QueuePointerMove(ScreenOf(worldPoint));
        game->StepFrames(frames);
    }
    void PointerUp(engine::Vec3 worldPoint)
    {
        game->subsystems().input->QueuePointerUp(ScreenOf(worldPoint));
        game->StepFrames(1);
    }
};

struct GrabCase
{
    const char* name;
    engine::Vec2 grab; // from the card's centre
    float tilt;
};

TEST_F(CardOnTable, TiltsByTheHorizontalGrabOffsetOnlyWhenHeldByACorner)
{
    const GrabCase cases[] = {
        {"0.2 right, far below: none", {0.2f, -0.8f}, 0.0f},
        {"0.6 left, 0.8 below", {-0.6f, -0.8f}, -6.0f},
        {"0.6 left, 0.8 above", {-0.6f, 0.8f}, 6.0f},
    };
    std::size_t slot = 0;
    for (const GrabCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        Card& card = PlayerCard(slot++);
        const engine::Vec3 centre = card.transform().Position();
        const engine::Vec3 grab = centre + engine::Vec3(c.grab, 0.0f);
        PointerDown(grab);
        ASSERT_TRUE(card.OwnDraggable()->dragged);
        EXPECT_NEAR(card.OwnDraggable()->DragHandleOffset().x, -c.grab.x, 1e-3f);
        game->StepSeconds(0.2);
        EXPECT_NEAR(card.transform().localEulerAngles.z, c.tilt, 1e-3f);
        // Held, the card and its texts rise over the neighbours together.
        EXPECT_EQ(card.gameObject().GetComponent<engine::SortingGroup>()->sortingOrder, 10);
        PointerUp(grab);
        game->StepSeconds(0.3);
        EXPECT_NEAR(card.transform().localEulerAngles.z, 0.0f, 1e-3f);
        EXPECT_EQ(card.gameObject().GetComponent<engine::SortingGroup>()->sortingOrder, 0);
    }
}

TEST_F(CardOnTable, DroppedOutsideASlotItGlidesHomeInAQuarterSecondWithTheDropSound)
{
    Card& card = PlayerCard(2);
    const engine::Vec3 home = HandSlots("HandPlayer")[2]->transform().Position();
    PointerDown(home);
    PointerMove(home + engine::Vec3(0.5f, 2.0f, 0.0f), 20);
    PointerUp(home + engine::Vec3(0.5f, 2.0f, 0.0f));
    EXPECT_GT(std::abs(card.transform().Position().y - home.y), 1.0f);
    EXPECT_EQ(battleAudio().clip, sounds().cardPlayed);
    EXPECT_TRUE(battleAudio().IsPlaying());
    game->StepSeconds(0.2);
    EXPECT_GT(std::abs(card.transform().Position().y - home.y), 0.01f);
    game->StepSeconds(0.07);
    EXPECT_NEAR(card.transform().Position().y, home.y, 1e-4f);
    EXPECT_NEAR(card.transform().Position().x, home.x, 1e-4f);
    EXPECT_FALSE(card.played);
}

// The card leaves its hand in the battle's stepper, which the slot's report reaches (see the
// stepper's tests); the slot itself holds no hand.
TEST_F(CardOnTable, DroppedOnTheLitSlotItIsPlayedAndReported)
{
    BattlefieldSlot& slot = Named<BattlefieldSlot>("BattlefieldSlotHussites");
    Card& card = PlayerCard(1);

    // Over a dimmed slot the card notices nothing and goes home.
    const engine::Vec3 start = card.transform().Position();
    PointerDown(start);
    PointerMove(slot.transform().Position(), 30);
    EXPECT_EQ(card.TargetBattlefieldSlot(), nullptr);
    PointerUp(slot.transform().Position());
    game->StepSeconds(0.3);
    EXPECT_FALSE(card.played);

    slot.ActivateForCardDrop();
    engine::LogCapture log;
    PointerDown(start);
    PointerMove(slot.transform().Position(), 30);
    EXPECT_EQ(card.TargetBattlefieldSlot(), &slot);
    PointerUp(slot.transform().Position());
    EXPECT_TRUE(card.played);
    EXPECT_EQ(slot.DroppedCard(), &card);
    EXPECT_EQ(card.gameObject().Parent(), &slot.gameObject());
    EXPECT_FALSE(card.OwnDraggable()->enabled());
    EXPECT_FALSE(slot.AcceptsCards());
    EXPECT_EQ(battlefield()->drops, std::vector{GameController::GameFaction::Hussites});
    const auto lines = log.Texts(engine::LogLevel::Info);
    const std::string name = card.gameObject().name();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[0], "BattlefieldSlotHussites ParentDroppedCard(" + name + ")");
    EXPECT_EQ(lines[1], "parenting.. current parent of " + name + " is BattlefieldSlotHussites");
    game->StepSeconds(0.3);
    EXPECT_NEAR(card.transform().Position().x, slot.transform().Position().x, 1e-4f);

    // A played card is no longer picked up.
    PointerDown(card.transform().Position());
    EXPECT_FALSE(card.OwnDraggable()->dragged);
    PointerUp(card.transform().Position());
}

TEST_F(CardOnTable, FlipTurnsAFaceDownCardFaceUpAndLeavesAFaceUpCardAlone)
{
    Card& card = PlayerCard(0);
    battleAudio().Stop();
    card.AnimateFrontFacingIn();
    game->StepFrames(2);
    EXPECT_FALSE(battleAudio().IsPlaying());
    EXPECT_EQ(card.back->transform().localEulerAngles, engine::Vec3(0.0f));

    card.SetVisibleVisual(Facing::Back);
    EXPECT_FALSE(card.front->visible);
    EXPECT_FALSE(card.unitNameText->visible);
    card.AnimateFrontFacingIn();
    EXPECT_EQ(battleAudio().clip, sounds().cardRevealed);
    game->StepSeconds(0.05);
    EXPECT_EQ(card.CurrentFacing(), Facing::Back);
    const float halfTurn = card.back->transform().localEulerAngles.y;
    EXPECT_GT(halfTurn, 10.0f);
    EXPECT_LT(halfTurn, 80.0f);
    game->StepSeconds(0.07);
    EXPECT_EQ(card.CurrentFacing(), Facing::Front);
    EXPECT_TRUE(card.front->visible);
    EXPECT_FALSE(card.back->visible);
    EXPECT_GT(card.front->transform().localEulerAngles.y, 0.0f);
    game->StepSeconds(0.12);
    EXPECT_EQ(card.front->transform().localEulerAngles, engine::Vec3(0.0f));
    EXPECT_TRUE(card.unitNameText->visible);
}

TEST_F(CardOnTable, GreysTheFaceOverTwoSecondsAndDisposingAFaceDownCardFadesItsBack)
{
    Card& card = PlayerCard(4);
    card.DesaturateFrontRenderer(2.0f);
    game->StepSeconds(1.0);
    EXPECT_NEAR(card.front->GetFloat(engine::SpriteRenderer::kEffectAmount), 0.5f, 0.05f);
    EXPECT_EQ(card.back->GetFloat(engine::SpriteRenderer::kEffectAmount), 0.0f);
    game->StepSeconds(1.1);
    EXPECT_GT(card.front->GetFloat(engine::SpriteRenderer::kEffectAmount), 0.99f);

    card.SetVisibleVisual(Facing::Back);
    engine::Handle<Card> handle(card);
    card.DisposeSelf(true);
    game->StepSeconds(0.125);
    ASSERT_TRUE(handle);
    EXPECT_LT(card.back->color.a, 0.9f);
    EXPECT_EQ(card.front->color.a, 1.0f);
    EXPECT_GT(card.transform().localScale.x, 1.0f);
    game->StepSeconds(0.2);
    EXPECT_FALSE(handle);
    EXPECT_EQ(HandSlots("HandPlayer")[4]->SpawnedCard(), nullptr);
}

// On a phone-sized window names are drawn 13 px high (em), inside their line (to a pixel); a word too
// long for the line ("Samostřílník") is drawn smaller but not below 10.5 px.
TEST_F(CardOnTable, NamesAreReadableAndFitOnAPhoneSizedWindow)
{
    Open(800, 450);
    game->StepSeconds(1.3);
    const float pixelsPerUnit = 450.0f / (2.0f * engine::Camera::Main(world())->orthographicSize);
    int shrunk = 0;
    for (const char* hand : {"HandPlayer", "HandAI"})
    {
        for (BattleHandSlot* slot : HandSlots(hand))
        {
            Card* card = slot->SpawnedCardView();
            ASSERT_NE(card, nullptr);
            const engine::TextMesh& name = *card->unitNameText.Get();
            SCOPED_TRACE(name.text);
            EXPECT_GE(name.fontSize * pixelsPerUnit, 10.5f);
            EXPECT_LE(name.Size().x, name.wrapWidth + 1.0f / pixelsPerUnit);
            EXPECT_TRUE(name.bold);
            if (name.fontSize < card->UnitNameDesignSize()) ++shrunk;
            const bool twoWords = name.text.find(' ') != std::string::npos;
            EXPECT_TRUE(!twoWords || name.fontSize == card->UnitNameDesignSize()) << "wraps instead";
        }
    }
    EXPECT_GE(HandSlots("HandPlayer")[0]->SpawnedCardView()->UnitNameDesignSize() * pixelsPerUnit, 12.5f);
    // Seed 7 deals "Samostřílník" to the AI.
    EXPECT_GE(shrunk, 1);
}

} // namespace
} // namespace battle_view_test
