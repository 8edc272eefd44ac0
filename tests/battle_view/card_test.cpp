#include "battle_view/battle_hand_slot.hpp"
#include "battle_view/battlefield_slot.hpp"
#include "battle_view/card.hpp"
#include "engine/log/log.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/sorting_group.hpp"
#include "input/draggable.hpp"
#include "tests/battle_view/battle_table_fixture.hpp"
#include "tests/support/pixels.hpp"

#include <cmath>
#include <filesystem>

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

    // Uses at(), so a hand with too few slots throws instead of reading past the end of the list.
    Card& PlayerCard(std::size_t slot) { return *HandSlots("HandPlayer").at(slot)->SpawnedCardView(); }

    // The move is queued ahead of the press so that the pointer is already on the target when the
    // button goes down.
    void PointerDown(engine::Vec3 worldPoint)
    {
        auto* input = game->subsystems().input;
        input->QueuePointerMove(ScreenOf(worldPoint));
        input->QueuePointerDown(ScreenOf(worldPoint));
        game->StepFrames(1);
    }
    // The button keeps its state during the move, and the frames give a held card time to follow
    // the pointer.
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

// One grip on a card and the tilt it should cause. In these cases a corner grip tilts by ten
// degrees per unit of sideways offset, so 0.6 gives 6, and the sign changes between the lower and
// the upper corner.
struct GrabCase
{
    const char* name;
    engine::Vec2 grab; // from the card's centre
    float tilt;
};

// The first case grips low but close to the middle line and expects no tilt, which shows that
// height alone doesn't cause one.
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
        // Each case takes the next slot's card, so no case starts from a card that an earlier one
        // has moved.
        Card& card = PlayerCard(slot++);
        const engine::Vec3 centre = card.transform().Position();
        const engine::Vec3 grab = centre + engine::Vec3(c.grab, 0.0f);
        PointerDown(grab);
        ASSERT_TRUE(card.OwnDraggable()->dragged);
        // The offset runs from the pointer to the card, against the direction of the grip: a grip
        // at -0.6 gives +0.6.
        EXPECT_NEAR(card.OwnDraggable()->DragHandleOffset().x, -c.grab.x, 1e-3f);
        game->StepSeconds(0.2);
        EXPECT_NEAR(card.transform().localEulerAngles.z, c.tilt, 1e-3f);
        // Held, the card and its texts rise over the neighbours together.
        EXPECT_EQ(card.gameObject().GetComponent<engine::SortingGroup>()->sortingOrder, 10);
        PointerUp(grab);
        // After the release the tilt and the raised sorting order must both be undone, or the card
        // would stay above its neighbours.
        game->StepSeconds(0.3);
        EXPECT_NEAR(card.transform().localEulerAngles.z, 0.0f, 1e-3f);
        EXPECT_EQ(card.gameObject().GetComponent<engine::SortingGroup>()->sortingOrder, 0);
    }
}

// No slot is lit in this test, so wherever the card is let go it has nowhere to go but home.
TEST_F(CardOnTable, DroppedOutsideASlotItGlidesHomeInAQuarterSecondWithTheDropSound)
{
    Card& card = PlayerCard(2);
    // Home is the slot's position. The card has reached it by now, so the same point serves for
    // the press.
    const engine::Vec3 home = HandSlots("HandPlayer")[2]->transform().Position();
    PointerDown(home);
    PointerMove(home + engine::Vec3(0.5f, 2.0f, 0.0f), 20);
    PointerUp(home + engine::Vec3(0.5f, 2.0f, 0.0f));
    // Checked one frame after the release, with the card let go 2 units up: it must still be more
    // than 1 unit away, so it glides and doesn't jump.
    EXPECT_GT(std::abs(card.transform().Position().y - home.y), 1.0f);
    EXPECT_EQ(battleAudio().clip, sounds().cardPlayed);
    EXPECT_TRUE(battleAudio().IsPlaying());
    game->StepSeconds(0.2);
    // About 0.2 seconds after the release the card is still on its way. The next 0.07 seconds take
    // it past a quarter of a second, and it must have arrived.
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

// The face-up card comes first: asking it to flip must neither make a sound nor turn its back. The
// same card is then laid face down and flipped properly.
TEST_F(CardOnTable, FlipTurnsAFaceDownCardFaceUpAndLeavesAFaceUpCardAlone)
{
    Card& card = PlayerCard(0);
    // Silences what the deal may still be playing, so that a later sound can only come from the
    // flip.
    battleAudio().Stop();
    card.AnimateFrontFacingIn();
    game->StepFrames(2);
    EXPECT_FALSE(battleAudio().IsPlaying());
    EXPECT_EQ(card.back->transform().localEulerAngles, engine::Vec3(0.0f));

    card.SetVisibleVisual(Facing::Back);
    EXPECT_FALSE(card.front->visible);
    // The name has a visible flag of its own and must be switched together with the face, or it
    // would show on the card's back.
    EXPECT_FALSE(card.unitNameText->visible);
    card.AnimateFrontFacingIn();
    EXPECT_EQ(battleAudio().clip, sounds().cardRevealed);
    // The flip has two halves: the back turns away, then the front turns in. After 0.05 seconds
    // the back is partway round, after 0.12 the front has taken over but is still at an angle, and
    // after 0.24 it lies flat.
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

// The part of a drawn frame around one card.
struct CardCrop
{
    int x0 = 0;
    int y0 = 0;
    int width = 0;
    int height = 0;
    std::vector<engine::Color32> pixels;
    Facing facing = Facing::Front;

    engine::Color32 At(int x, int y) const { return pixels[static_cast<std::size_t>(y * width + x)]; }
    bool Differs(const CardCrop& other, int x, int y) const
    {
        return !test_support::NearColor(At(x, y), other.At(x, y), 12);
    }
};

// The flip seen frame by frame: the back narrows to an edge, the face widens from an edge, never a
// flat face at full width in between, and the face turns in with its name and numbers on it. The
// texts are what a second, identical flip of the card with empty texts does not draw.
TEST_F(CardOnTable, TheFlipTurnsTheFaceInFromAnEdgeWithItsTextsFrameByFrame)
{
    Card& card = PlayerCard(3);
    const engine::Vec2 centre = ScreenOf(card.transform().Position());
    const float pixelsPerUnit = 720.0f / (2.0f * engine::Camera::Main(world())->orthographicSize);
    const int halfWidth = static_cast<int>(1.2f * pixelsPerUnit);
    const int halfHeight = static_cast<int>(1.6f * pixelsPerUnit);
    const auto crop = [&] {
        const engine::Image frame = game->Frame();
        CardCrop c;
        c.x0 = static_cast<int>(centre.x) - halfWidth;
        c.y0 = std::max(0, static_cast<int>(centre.y) - halfHeight);
        c.width = 2 * halfWidth + 1;
        c.height = std::min(frame.height, static_cast<int>(centre.y) + halfHeight + 1) - c.y0;
        for (int y = 0; y < c.height; ++y)
            for (int x = 0; x < c.width; ++x)
                c.pixels.push_back(test_support::PixelOf(frame, c.x0 + x, c.y0 + y));
        c.facing = card.CurrentFacing();
        return c;
    };
    const auto faceDown = [&] {
        card.SetVisibleVisual(Facing::Back);
        card.back->transform().localEulerAngles = engine::Vec3(0.0f);
        card.front->transform().localEulerAngles = engine::Vec3(0.0f);
        game->StepFrames(1);
    };
    const std::filesystem::path shots = std::filesystem::path(CHALICE_CONTENT_DIR).parent_path() / "battle_screens";
    std::filesystem::create_directories(shots);
    const auto flip = [&](bool save) {
        std::vector<CardCrop> frames;
        card.AnimateFrontFacingIn();
        for (int i = 0; i < 16; ++i)
        {
            game->StepFrames(1);
            frames.push_back(crop());
            if (save) game->SaveFrame((shots / ("card_flip_" + std::to_string(i) + ".png")).string());
        }
        return frames;
    };

    card.gameObject().SetActive(false);
    game->StepFrames(1);
    const CardCrop table = crop();
    card.gameObject().SetActive(true);
    faceDown();
    EXPECT_FALSE(card.unitNameText->visible);
    const CardCrop back = crop();
    const std::vector<CardCrop> withTexts = flip(true);
    faceDown();
    for (auto* text : {card.unitNameText.Get(), card.meleeValueText.Get(), card.rangedOrCavalryValueText.Get()})
        text->text.clear();
    const std::vector<CardCrop> withoutTexts = flip(false);

    // The drawn width through the card's centre row, against the table without the card.
    const int row = static_cast<int>(centre.y) - back.y0;
    const auto widthOf = [&](const CardCrop& c) {
        int left = c.width;
        int right = -1;
        for (int x = 0; x < c.width; ++x)
            if (c.Differs(table, x, row)) left = std::min(left, x), right = std::max(right, x);
        return right >= left ? right - left + 1 : 0;
    };
    const int full = widthOf(back);
    ASSERT_GT(full, static_cast<int>(pixelsPerUnit)) << "the card stands out from the table";

    int previous = full;
    bool faceSeen = false;
    for (std::size_t i = 0; i < withTexts.size(); ++i)
    {
        const CardCrop& shot = withTexts[i];
        const int width = widthOf(withoutTexts[i]);
        // Text pixels, and the columns the card itself covers in this frame.
        int ink = 0;
        int inkLeft = shot.width;
        int inkRight = -1;
        int cardLeft = shot.width;
        int cardRight = -1;
        for (int y = 0; y < shot.height; ++y)
            for (int x = 0; x < shot.width; ++x)
            {
                if (withoutTexts[i].Differs(table, x, y))
                    cardLeft = std::min(cardLeft, x), cardRight = std::max(cardRight, x);
                if (shot.Differs(withoutTexts[i], x, y))
                    ++ink, inkLeft = std::min(inkLeft, x), inkRight = std::max(inkRight, x);
            }
        SCOPED_TRACE("frame " + std::to_string(i) + ", width " + std::to_string(width) + ", text pixels " +
                     std::to_string(ink));
        // At 60 frames a second no frame turns the card by more than half its width.
        EXPECT_LE(std::abs(width - previous), full / 2);
        if (shot.facing == Facing::Back)
        {
            EXPECT_FALSE(faceSeen);
            EXPECT_LE(width, previous + 1) << "the back narrows";
            EXPECT_EQ(ink, 0) << "the back shows no texts";
        }
        else
        {
            if (!faceSeen)
            {
                EXPECT_LT(width, full / 4) << "the face comes in edge-on";
            }
            else
            {
                EXPECT_GE(width, previous - 1) << "the face widens";
            }
            faceSeen = true;
            if (width > full / 4)
            {
                EXPECT_GT(ink, 20) << "the name and numbers show as the face turns in";
                EXPECT_GE(inkLeft, cardLeft - 2) << "the texts turn with the face";
                EXPECT_LE(inkRight, cardRight + 2) << "the texts turn with the face";
            }
        }
        previous = width;
    }
    EXPECT_TRUE(faceSeen);
    EXPECT_NEAR(previous, full, 3);
}

TEST_F(CardOnTable, GreysTheFaceOverTwoSecondsAndDisposingAFaceDownCardFadesItsBack)
{
    Card& card = PlayerCard(4);
    card.DesaturateFrontRenderer(2.0f);
    game->StepSeconds(1.0);
    // Halfway through the 2 seconds the amount should be about 0.5. The tolerance leaves room for
    // whole frames.
    EXPECT_NEAR(card.front->GetFloat(engine::SpriteRenderer::kEffectAmount), 0.5f, 0.05f);
    EXPECT_EQ(card.back->GetFloat(engine::SpriteRenderer::kEffectAmount), 0.0f);
    game->StepSeconds(1.1);
    EXPECT_GT(card.front->GetFloat(engine::SpriteRenderer::kEffectAmount), 0.99f);

    card.SetVisibleVisual(Facing::Back);
    // The card is destroyed during this test, so its end is read from the handle, which turns
    // false. The plain reference must not be used after that.
    engine::Handle<Card> handle(card);
    card.DisposeSelf(true);
    // At 0.125 seconds the card must still exist, partly faded and slightly enlarged. By 0.325
    // seconds it has to be gone.
    game->StepSeconds(0.125);
    ASSERT_TRUE(handle);
    EXPECT_LT(card.back->color.a, 0.9f);
    // Only the side that shows fades, so the hidden front keeps its full alpha.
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
    // Opening a new window deals again, so the wait done in SetUp has to be repeated for the new
    // cards.
    Open(800, 450);
    game->StepSeconds(1.3);
    // The orthographic size is half the height of the view in world units. With a size of 5, for
    // example, 450 pixels cover 10 units, which makes 45 pixels per unit.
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
            // One pixel of slack, converted to world units, allows for rounding in the measured
            // text width.
            EXPECT_LE(name.Size().x, name.wrapWidth + 1.0f / pixelsPerUnit);
            EXPECT_TRUE(name.bold);
            if (name.fontSize < card->UnitNameDesignSize()) ++shrunk;
            const bool twoWords = name.text.find(' ') != std::string::npos;
            // A name with a space can break into two lines, so it must keep its full size. The
            // condition puts no demand on names without one.
            EXPECT_TRUE(!twoWords || name.fontSize == card->UnitNameDesignSize()) << "wraps instead";
        }
    }
    EXPECT_GE(HandSlots("HandPlayer")[0]->SpawnedCardView()->UnitNameDesignSize() * pixelsPerUnit, 12.5f);
    // Seed 7 deals "Samostřílník" to the AI.
    EXPECT_GE(shrunk, 1);
}

} // namespace
} // namespace battle_view_test
