#include "battle_view/card.hpp"

#include "battle_view/battle_assets.hpp"
#include "battle_view/battle_hand_slot.hpp"
#include "battle_view/battlefield_slot.hpp"
#include "engine/core/random.hpp"
#include "engine/core/world.hpp"
#include "engine/physics/collider_2d.hpp"
#include "engine/render/renderer.hpp"
#include "engine/render/text_cache.hpp"
#include "engine/tween/tween.hpp"
#include "input/draggable.hpp"
#include "toolkit/animation_curve_utils.hpp"
#include "toolkit/smooth_step.hpp"
#include "toolkit/sound_database_so.hpp"

#include <algorithm>
#include <cmath>
#include <glm/common.hpp>
#include <sstream>

namespace {

constexpr float kRotateSeconds = 0.15f;
constexpr float kParkSeconds = 0.25f;
constexpr float kDisposeSeconds = 0.25f;
// Each half of the flip takes 1 / 10 s.
constexpr float kFlipSpeed = 10.0f;

} // namespace

void Card::Awake()
{
    engine::GameObject& self = gameObject();
    front.Resolve(self);
    back.Resolve(self);
    unitNameText.Resolve(self);
    meleeValueText.Resolve(self);
    rangedOrCavalryValueText.Resolve(self);
    // Kept before FitUnitName can shrink the text, so that each later fit starts from the designed
    // size and not from an already reduced one.
    if (auto* text = unitNameText.Get()) unitNameDesignSize_ = text->fontSize;
}

void Card::OnEnable()
{
    ownDraggable_ = gameObject().GetComponent<Draggable>();
    if (Draggable* draggable = ownDraggable_.Get())
    {
        dragBegin_ = draggable->onDragBegin.Subscribe([this] { OnDragBegin(); });
        dragEnd_ = draggable->onDragEnd.Subscribe([this] { OnDragEnd(); });
    }
}

Draggable* Card::OwnDraggable() const
{
    return ownDraggable_.Get();
}

BattleHandSlot* Card::HomeHandSlot() const
{
    return homeHandSlot_.Get();
}

BattlefieldSlot* Card::TargetBattlefieldSlot() const
{
    return targetBattlefieldSlot_.Get();
}

void Card::Initialize(BattleHandSlot& homeHandSlot, const CardSO& cardDef, Facing facing)
{
    gameObject().SetName("Card (" + cardDef.unitName + ")");
    homeHandSlot_ = homeHandSlot;
    // Only the address is stored, so the definition has to outlive the card.
    cardDef_ = &cardDef;
    const IBattleHand* hand = homeHandSlot.ParentBattleHand();
    // Disabling the Draggable also makes the trigger handlers ignore slots, because they ask
    // DraggableEnabled first.
    if (hand && hand->gameOperator == GameController::GameOperator::AI)
        if (Draggable* draggable = OwnDraggable()) draggable->SetEnabled(false);
    transform().localScale = engine::Vec3(1.0f);
    if (auto* face = front.Get(); face && !cardDef.visualFront.empty())
        face->sprite = engine::Sprite::Load(cardDef.visualFront);
    if (auto* reverse = back.Get(); reverse && !cardDef.VisualBack().empty())
        reverse->sprite = engine::Sprite::Load(cardDef.VisualBack());
    if (auto* text = unitNameText.Get()) text->text = cardDef.unitName;
    // Has to follow the assignment of the name, since it measures what the text holds now.
    FitUnitName();
    if (auto* text = meleeValueText.Get()) text->text = std::to_string(cardDef.melee);
    if (auto* text = rangedOrCavalryValueText.Get()) text->text = std::to_string(cardDef.rangedOrCavalry);
    SetVisibleVisual(facing);
}

void Card::FitUnitName()
{
    engine::TextMesh* text = unitNameText.Get();
    engine::Renderer* renderer = engine::Renderer::Current();
    if (!text || !renderer || text->wrapWidth <= 0.0f || unitNameDesignSize_ <= 0.0f) return;
    // Measured at a large size so that rounding to whole pixels does not matter.
    constexpr int measureSize = 200;
    engine::TextStyle style;
    style.fontPath = text->fontPath;
    style.bold = text->bold;
    style.pixelSize = measureSize;
    float widest = 0.0f;
    std::istringstream words(text->text);
    for (std::string word; words >> word;)
        widest = std::max(widest, renderer->text().Measure(word, style).x);
    // Small sizes draw a little wider than the large measure (whole-pixel glyphs): keep some room.
    constexpr float room = 0.96f;
    // Scales the pixel measure to world units. With a design size of 10, a wrap width of 5 and a
    // widest word of 120 pixels, the word takes 120 / 200 * 10 = 6 units against a line of 4.8, so
    // the font size becomes 10 * 4.8 / 6 = 8.
    const float widestUnits = widest / measureSize * unitNameDesignSize_;
    const float line = text->wrapWidth * room;
    text->fontSize = widestUnits > line ? unitNameDesignSize_ * line / widestUnits : unitNameDesignSize_;
}

void Card::SetVisibleVisual(Facing facing)
{
    facing_ = facing;
    if (auto* face = front.Get()) face->visible = facing == Facing::Front;
    if (auto* reverse = back.Get()) reverse->visible = facing == Facing::Back;
    SetTextsVisible(facing == Facing::Front);
}

void Card::SetTextsVisible(bool visible)
{
    for (auto* text : {unitNameText.Get(), meleeValueText.Get(), rangedOrCavalryValueText.Get()})
        if (text) text->visible = visible;
}

void Card::OnDragBegin()
{
    if (rotateOnGrabCorner) RotateAsGrabbed();
    BattleAssets::PlayExclusive(world(), &SoundDatabaseSO::cardPicked);
}

void Card::OnDragEnd()
{
    if (rotateOnGrabCorner) RestoreRotation();
    if (BattlefieldSlot* slot = TargetBattlefieldSlot())
    {
        // Read before the slot is told of the card, so the parking target does not depend on what
        // that call changes. With neither a slot nor a home, the card stays where it was dropped.
        const engine::Vec3 slotPosition = slot->transform().Position();
        slot->ParentDroppedCard(*this);
        ParkToPosition(slotPosition);
    }
    else if (BattleHandSlot* home = HomeHandSlot())
    {
        ParkToPosition(home->transform().Position());
    }
    BattleAssets::PlayExclusive(world(), &SoundDatabaseSO::cardPlayed);
}

void Card::RotateAsGrabbed()
{
    const Draggable* draggable = OwnDraggable();
    if (!draggable) return;
    const engine::Vec3 offset = draggable->DragHandleOffset();
    // Taken near the middle: no tilt.
    if (std::abs(offset.x) < 0.3f || std::abs(offset.y) < 0.5f) return;
    // The sign depends on the half that was grabbed: an offset of (0.5, 0.8) gives -5 degrees, and
    // (0.5, -0.8) gives +5.
    float angle = offset.x * grabbedRotationMultiplier;
    if (offset.y > 0.0f) angle = -angle;
    engine::Tween::Rotate(transform(), {0.0f, 0.0f, angle}, kRotateSeconds).SetEase(engine::Ease::OutQuad);
}

void Card::RestoreRotation()
{
    engine::Tween::Rotate(transform(), engine::Vec3(0.0f), kRotateSeconds).SetEase(engine::Ease::OutQuad);
}

// Sets the angle at once, without a tween. A later ParkToPosition turns the card straight again
// through RestoreRotation.
void Card::RandomizeRotation()
{
    transform().localEulerAngles = {0.0f, 0.0f, engine::Random::Range(-45.0f, 45.0f)};
}

void Card::ParkToPosition(engine::Vec3 position)
{
    if (Draggable* draggable = OwnDraggable()) draggable->ElevateSortingLayerOrder();
    // The raised sorting order lasts for the slide and is put back on completion. The callback
    // looks the Draggable up again because it runs later, when the component may be gone.
    engine::Tween::Move(transform(), position, kParkSeconds).SetEase(engine::Ease::OutQuad).OnComplete(*this, [this] {
        if (Draggable* draggable = OwnDraggable()) draggable->RestoreSortingLayerOrder();
    });
    RestoreRotation();
}

void Card::AnimateFrontFacingIn()
{
    // facing_ stays Back until the middle of the flip, so flipping_ is what keeps a second call in
    // the first half from starting another sequence.
    if (facing_ == Facing::Front || flipping_) return;
    flipping_ = true;
    StartSequence(FlipFrontIn());
    BattleAssets::PlayExclusive(world(), &SoundDatabaseSO::cardRevealed);
}

engine::Sequence Card::FlipFrontIn()
{
    const engine::AnimationCurve ease = AnimationCurveUtils::EaseInOut();
    const auto turn = [&ease](engine::SpriteRenderer* side, float t, float fromY, float toY, float fromZ, float toZ) {
        const float e = ease.Evaluate(std::min(t, 1.0f));
        if (side) side->transform().localEulerAngles = {0.0f, glm::mix(fromY, toY, e), glm::mix(fromZ, toZ, e)};
    };
    float t = 0.0f;
    for (;;)
    {
        t += kFlipSpeed * world().time().deltaTime;
        turn(back.Get(), t, 0.0f, 90.0f, 0.0f, 10.0f);
        if (t >= 1.0f) break;
        co_await engine::NextFrame{};
    }
    // The face comes in edge-on, with its texts (its children), so this frame draws no flat face.
    turn(front.Get(), 0.0f, 90.0f, 0.0f, 10.0f, 0.0f);
    SetVisibleVisual(Facing::Front);
    t = 0.0f;
    for (;;)
    {
        co_await engine::NextFrame{};
        t += kFlipSpeed * world().time().deltaTime;
        turn(front.Get(), t, 90.0f, 0.0f, 10.0f, 0.0f);
        if (t >= 1.0f) break;
    }
    if (auto* face = front.Get()) face->transform().localEulerAngles = engine::Vec3(0.0f);
    flipping_ = false;
}

void Card::DesaturateFrontRenderer(float seconds)
{
    StartSequence(Desaturate(seconds));
}

engine::Sequence Card::Desaturate(float seconds)
{
    // The first write happens at t = 0, before any time is added; a negative duration writes
    // nothing.
    float t = 0.0f;
    while (t <= seconds)
    {
        if (auto* face = front.Get()) face->SetFloat(engine::SpriteRenderer::kEffectAmount, SmoothStep01(t, seconds));
        co_await engine::NextFrame{};
        t += world().time().deltaTime;
    }
}

void Card::DisposeSelf(bool withAnimation)
{
    if (!withAnimation)
    {
        world().Destroy(gameObject());
        return;
    }
    engine::Tween::Scale(transform(), 1.1f, kDisposeSeconds).SetEase(engine::Ease::InCubic);
    // Only the side being shown is faded, and its fade also decides when the object is destroyed.
    engine::SpriteRenderer* visible = facing_ == Facing::Back ? back.Get() : front.Get();
    if (facing_ == Facing::Front)
        for (auto* text : {unitNameText.Get(), meleeValueText.Get(), rangedOrCavalryValueText.Get()})
            if (text)
                engine::Tween::To(
                    *text, [text] { return text->color.a; }, [text](float a) { text->color.a = a; }, 0.0f,
                    kDisposeSeconds)
                    .SetEase(engine::Ease::OutCubic);
    // Without a sprite there is no fade whose completion could destroy the object, so it goes at
    // once.
    if (!visible)
    {
        world().Destroy(gameObject());
        return;
    }
    engine::Tween::Fade(*visible, 0.0f, kDisposeSeconds).SetEase(engine::Ease::OutCubic).OnComplete(*this, [this] {
        world().Destroy(gameObject());
    });
}

bool Card::DraggableEnabled() const
{
    const Draggable* draggable = OwnDraggable();
    return draggable && draggable->enabled();
}

void Card::OnTriggerEnter2D(engine::Collider2D& other)
{
    // Contacts are ignored while dragging is off, here and in OnTriggerExit2D, so the remembered
    // slot then keeps its value until OnDragEnd reads it.
    if (!DraggableEnabled() || !other.gameObject().CompareTag(battlefieldSlotTag)) return;
    targetBattlefieldSlot_ = other.gameObject().GetComponent<BattlefieldSlot>();
}

void Card::OnTriggerExit2D(engine::Collider2D& other)
{
    if (!DraggableEnabled() || !other.gameObject().CompareTag(battlefieldSlotTag)) return;
    targetBattlefieldSlot_.Reset();
}
