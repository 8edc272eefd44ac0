/*
 * Creates a card from a template at the slot's position, keeps handles to it and, for the player's
 * side, slides it into place. OnEnable looks up the parent hand that SpawnCard later asks whose
 * side this is.
 */
#include "battle_view/battle_hand_slot.hpp"

#include "battle_view/battle_assets.hpp"
#include "battle_view/card.hpp"
#include "engine/core/world.hpp"
#include "engine/log/log.hpp"
#include "engine/scene/object_builder.hpp"
#include "engine/tween/tween.hpp"
#include "toolkit/sound_database_so.hpp"
#include "toolkit/transform_extensions.hpp"

namespace {

constexpr float kIntroduceSeconds = 0.25f;
// A dealt card starts closer to the table's middle.
constexpr float kIntroduceStartXFactor = 0.75f;

} // namespace

void BattleHandSlot::OnEnable()
{
    parentBattleHand_ = gameObject().GetComponentInParent<IBattleHand>();
}

void BattleHandSlot::SpawnCard(const engine::ObjectTemplate& cardTemplate, const CardSO& cardDef, int spawnIndex)
{
    std::string error;
    engine::GameObject* object = cardTemplate.Instantiate(world(), &gameObject(), transform().Position(),
                                                          engine::Vec3(0.0f), engine::Space::World, &error);
    if (!object) return;
    Card* card = object->GetComponent<Card>();
    // An object without a Card is destroyed before the handles are set, so the slot never refers
    // to it.
    if (!card)
    {
        engine::Log::Error(cardTemplate.File() + ": the card template has no Card component");
        world().Destroy(*object);
        return;
    }
    spawnedCardObject_ = *object;
    spawnedCard_ = *card;
    card->Initialize(*this, cardDef, Facing::Front);
    // Without a parent hand, or on the other side, the card simply stays where it was created.
    const IBattleHand* hand = ParentBattleHand();
    if (hand && hand->gameOperator == GameController::GameOperator::Player) IntroduceCard(*card, spawnIndex);
}

// For index 2 and a slot at x = 4, the card waits at x = 3, 4 units below the slot, sets off after
// 0.3 s and arrives at 0.55 s.
void BattleHandSlot::IntroduceCard(Card& card, int delayMultiplier)
{
    const engine::Vec3 slotPosition = transform().Position();
    const float delay = static_cast<float>(delayMultiplier) * itroduceDelay;
    TransformExtensions::SetPositionX(card.transform(), kIntroduceStartXFactor * slotPosition.x);
    TransformExtensions::SetPositionDeltaY(card.transform(), introducePosOffsetY);
    engine::Tween::Move(card.transform(), slotPosition, kIntroduceSeconds)
        .SetEase(engine::Ease::OutQuad)
        .SetDelay(delay);
    // Uses the slide's own delay, so the sound comes as the card sets off.
    CallLater(delay, [this] { BattleAssets::PlayOneShot(world(), &SoundDatabaseSO::cardPlayed); });
}

// Both card getters return nullptr after this, while SpawnedCardObject keeps its handle.
void BattleHandSlot::EmptyCardReference()
{
    spawnedCard_.Reset();
}

Card* BattleHandSlot::SpawnedCardView() const
{
    return spawnedCard_.Get();
}

ICard* BattleHandSlot::SpawnedCard() const
{
    return spawnedCard_.Get();
}
