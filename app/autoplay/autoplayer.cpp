/*
 * Plays a battle by watching its state once a frame and answering through queued pointer events.
 * Play decides which kind of input is due, PlayerTurnMove turns the policy's decision into screen
 * positions, and Drag or PointerClick performs it over several frames. Since the battle can change
 * during each pause, conditions are looked up again before acting.
 */
#include "app/autoplay/autoplayer.hpp"

#include "app/autoplay/pointer_click.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/transform.hpp"
#include "engine/input/input.hpp"
#include "engine/render/camera.hpp"
#include "game/autoplay_policy.hpp"
#include "game/battle.hpp"
#include "game/battle_hand.hpp"
#include "game/battlefield.hpp"

#include <algorithm>

using SpellType = SpellSO::SpellType;

namespace {

// Returns false and leaves screen untouched when there is no main camera.
bool WorldToScreen(const engine::GameObject& object, engine::Vec2& screen)
{
    const engine::Camera* camera = engine::Camera::Main(object.world());
    if (camera == nullptr) return false;
    screen = camera->WorldToScreen(object.transform().Position());
    return true;
}

} // namespace

void Autoplayer::Start()
{
    StartSequence(Play());
}

// Spreads the gesture over frames so that move, press, carry and release are seen one after
// another. With the default 12 drag frames it takes 36 in all: 1 to move, 1 to press, 12 to carry,
// 20 to settle and 2 after release.
engine::Sequence Autoplayer::Drag(engine::Vec2 from, engine::Vec2 to)
{
    auto* input = engine::Input::Current();
    if (input == nullptr) co_return;
    input->QueuePointerMove(from);
    co_await engine::NextFrame{};
    input->QueuePointerDown(from);
    co_await engine::NextFrame{};
    for (int i = 1; i <= dragFrames; ++i)
    {
        // Runs from 1/12 to exactly 1 with the default, so the last move ends on the target.
        const float u = float(i) / float(dragFrames);
        input->QueuePointerMove(from + (to - from) * u);
        co_await engine::NextFrame{};
    }
    // The card follows the pointer smoothly; let it arrive over the slot before letting go.
    for (int i = 0; i < 20; ++i)
        co_await engine::NextFrame{};
    input->QueuePointerUp(to);
    co_await engine::NextFrame{};
    co_await engine::NextFrame{};
}

// Finds the next move. A true result with spellButton set means a click at from; with spellButton
// null it means a drag from from to to. False means there is nothing to do now, and Play tries
// again later.
bool Autoplayer::PlayerTurnMove(engine::Vec2& from, engine::Vec2& to, engine::GameObject*& spellButton)
{
    spellButton = nullptr;
    Battle* battle = Battle::instance.Get();
    if (battle == nullptr || battle->state != BattleState::PlayerTurn || !battle->battlefield ||
        !battle->battleHandPlayer || battle->PlayerHand() == nullptr)
        return false;
    IBattlefieldSlot* playerSlot = battle->battlefield->BattlefieldSlotPlayer();
    IBattlefieldSlot* aiSlot = battle->battlefield->BattlefieldSlotAI();
    // A card already in the slot means this turn's card has been laid, so no second one is
    // dragged.
    if (playerSlot == nullptr || playerSlot->DroppedCard() != nullptr) return false;

    AutoplayView view;
    view.hand = battle->PlayerHand();
    const ICard* aiCard = aiSlot != nullptr ? aiSlot->DroppedCard() : nullptr;
    // An empty AI slot means the player leads, and the policy is told so.
    view.opening = aiCard == nullptr;
    if (aiCard != nullptr && aiCard->CardDef() != nullptr)
    {
        // The policy gets the card itself only when it lies face up; otherwise just the attack
        // type, so it knows no more than a person at the screen.
        if (aiCard->CurrentFacing() == Facing::Front) view.aiCardFaceUp = aiCard->CardDef();
        view.aiCardBack = aiCard->CardDef()->attackType; // what its back shows
    }
    // Offers only spells not chosen before whose button can be pressed right now.
    if (battle->spellCast)
        for (SpellType spell : {SpellType::Defense, SpellType::Scout, SpellType::Tactics, SpellType::WarCry})
            if (std::find(tried_.begin(), tried_.end(), spell) == tried_.end() &&
                app::ButtonPressable(battle->spellCast->SpellButton(spell)))
                view.castableSpells.push_back(spell);

    const AutoplayMove move = AutoplayPolicy::Decide(view);
    if (move.spell)
    {
        // Noted before the click, so the next call won't offer this spell again even if its button
        // is still pressable.
        tried_.push_back(*move.spell);
        spellButton = battle->spellCast->SpellButton(*move.spell);
        from = to = app::ScreenRectCentre(*spellButton);
        return true;
    }
    if (move.card == nullptr) return false;
    for (const auto& slot : battle->battleHandPlayer->Slots())
    {
        ICard* card = slot ? slot->SpawnedCard() : nullptr;
        // Matches by card definition, so of two equal cards the first unplayed one is dragged.
        if (card == nullptr || card->played || card->CardDef() != move.card) continue;
        return WorldToScreen(card->gameObject(), from) && WorldToScreen(playerSlot->gameObject(), to);
    }
    return false;
}

// Endless by design; it runs as long as the component's sequence does. Each pass starts with a
// frame's wait, so the continue statements can't spin within one frame.
engine::Sequence Autoplayer::Play()
{
    for (;;)
    {
        co_await engine::NextFrame{};
        Battle* battle = Battle::instance.Get();
        if (battle == nullptr || !battle->battlefield) continue;
        Battlefield& field = *battle->battlefield;

        if (battle->state == BattleState::PlayerTurn)
        {
            co_await engine::WaitForSeconds{pause};
            engine::Vec2 from{}, to{};
            engine::GameObject* spellButton = nullptr;
            // Decided after the pause, from the battle as it is then; PlayerTurnMove checks the
            // turn again itself.
            if (!PlayerTurnMove(from, to, spellButton)) continue;
            if (spellButton != nullptr)
                co_await app::PointerClick(from);
            else
                co_await Drag(from, to);
        }
        else if (field.WaitingForFightButton() && field.buttonFight)
        {
            co_await engine::WaitForSeconds{pause};
            engine::Vec2 at{};
            // The button is tested again because it may have gone during the pause.
            if (field.buttonFight && WorldToScreen(*field.buttonFight, at)) co_await app::PointerClick(at);
        }
        else if (field.WaitingForAcknowledgement() && field.battlefieldResult)
        {
            co_await engine::WaitForSeconds{pause};
            engine::Vec2 at{};
            engine::GameObject* button =
                field.battlefieldResult ? field.battlefieldResult->VisualPlayerButton() : nullptr;
            if (button != nullptr && WorldToScreen(*button, at)) co_await app::PointerClick(at);
        }
    }
}
