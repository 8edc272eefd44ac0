/*
 * Implements the table interfaces without animation: calls change plain fields at once, and
 * counters and lists keep what happened for a test to read. A card starts in a hand slot and is
 * dropped into a battlefield slot, which takes it out of the hand through Battle::instance and
 * then reports to the Battlefield above it. Strength, morale and score hold values that the duel
 * logic reads back. Cards are held through handles, so a destroyed card reads as null.
 */
#pragma once
// Small stand-ins for the table pieces the battle logic drives, recording what they were asked to
// do. The slot places cards the way the real one does (marks, removes from the hand, reports).

#include "engine/core/game_object.hpp"
#include "engine/core/transform.hpp"
#include "engine/core/world.hpp"
#include "engine/log/format.hpp"
#include "engine/log/log.hpp"
#include "game/battle.hpp"
#include "game/battle_rules.hpp"
#include "game/battle_table.hpp"
#include "game/battlefield.hpp"
#include "game/duel_rules.hpp"

#include <deque>
#include <vector>

namespace game_test {

class FakeCard : public ICard
{
  public:
    const CardSO* def = nullptr;
    Facing facing = Facing::Front;
    int rotations = 0;
    int reveals = 0;
    int desaturations = 0;
    std::vector<engine::Vec3> parkedAt;

    const CardSO* CardDef() const override { return def; }
    Facing CurrentFacing() const override { return facing; }
    void SetVisibleVisual(Facing f) override { facing = f; }
    void RandomizeRotation() override { ++rotations; }
    void ParkToPosition(engine::Vec3 position) override { parkedAt.push_back(position); }
    // Counts real turns from back to front; a card that already shows its front leaves the counter
    // alone.
    void AnimateFrontFacingIn() override
    {
        if (facing == Facing::Front) return;
        facing = Facing::Front;
        ++reveals;
    }
    void DesaturateFrontRenderer(float) override { ++desaturations; }
    // Destroys the whole game object at once, with or without animation.
    void DisposeSelf(bool) override { world().Destroy(gameObject()); }
};

class FakeHandSlot : public IBattleHandSlot
{
  public:
    engine::Handle<FakeCard> card;

    void SpawnCard(const engine::ObjectTemplate&, const CardSO& cardDef, int) override
    {
        // Battle tests match this "Card (name)" form in the log, so changing it breaks their
        // expected lines.
        engine::GameObject& object = world().CreateObject("Card (" + cardDef.unitName + ")", &gameObject());
        auto& c = object.AddComponent<FakeCard>();
        // Keeps a pointer to the caller's definition, which must outlive the card.
        c.def = &cardDef;
        card = &c;
    }
    ICard* SpawnedCard() const override { return card.Get(); }
};

class FakeBattlefieldSlot : public IBattlefieldSlot
{
  public:
    bool activeForDrop = false;
    int activations = 0;
    std::vector<SpellSO::SpellType> indicators;
    engine::Handle<ICard> dropped;

    void ActivateForCardDrop() override
    {
        activeForDrop = true;
        ++activations;
    }
    void DeactivateForCardDrop() override { activeForDrop = false; }
    // The order matters: the card is stored, marked and out of the hand before the Battlefield
    // hears of it, because that report can move the battle to its next state, which then reads the
    // slot and the hands.
    void ParentDroppedCard(ICard& card) override
    {
        engine::Log::Info(engine::Format("{0} ParentDroppedCard({1})", gameObject().name(), card.gameObject().name()));
        dropped = &card;
        card.played = true;
        engine::Log::Info(
            engine::Format("parenting.. current parent of {0} is {1}", card.gameObject().name(), gameObject().name()));
        Battle* battle = Battle::instance.Get();
        // A slot whose faction isn't the player's takes the card from the AI's hand, so
        // PlayerFaction must be set before a card is dropped.
        Hand* hand = faction == GameController::PlayerFaction ? battle->PlayerHand() : battle->AIHand();
        hand->RemovePlayedCard(card.CardDef());
        DeactivateForCardDrop();
        gameObject().GetComponentInParent<Battlefield>()->CardDroppedInOneOfSlots(faction);
    }
    void ShowActivatedSpellIndicator(const SpellSO& spell) override { indicators.push_back(spell.spellType); }
    void DisposeCardIfPresent(bool withAnimation) override
    {
        // The card may be gone already or never have been dropped, and then just the handle is
        // cleared.
        if (ICard* card = dropped.Get()) card->DisposeSelf(withAnimation);
        dropped.Reset();
    }
    ICard* DroppedCard() const override { return dropped.Get(); }
};

class FakeStrength : public IBattlefieldStrength
{
  public:
    // -1 means that no strength is on show.
    int strength = -1;
    std::vector<int> shown;

    int Strength() const override { return strength; }
    void SetValue(int value, bool, bool) override
    {
        // An unchanged value is not recorded, so the list holds changes: setting 3, 3, 2 from
        // hidden records 3, 2.
        if (value == strength) return;
        strength = value;
        shown.push_back(value);
    }
    // Tells whether strength is left after the step: from 2 it gives true at 1, then false at 0.
    // There is no lower bound, so a card at 0 goes to -1 and also gives false.
    bool DecreaseByOneInFightCycle() override
    {
        SetValue(strength - 1, false, true);
        return strength > 0;
    }
    void UpdateValueWithMorale(int morale) override
    {
        // A neutral morale records nothing; 3 with morale -1 becomes 2.
        if (morale != 0) SetValue(strength + morale, true, true);
    }
    // Bypasses SetValue, so hiding adds no entry to the shown list.
    void ResetAndHide() override { strength = -1; }
};

class FakeMorale : public ICardMorale
{
  public:
    /// Levels to show instead of rolling, first come first; rolled (as the real card does) when empty.
    std::deque<int> forced;
    std::optional<int> index;
    std::vector<int> history;

    void RandomizeAndShow() override
    {
        if (forced.empty())
            index = DuelRules::RollMoraleIndex();
        else
        {
            index = forced.front();
            forced.pop_front();
        }
        history.push_back(*index);
    }
    // Leaves the forced queue untouched, so a level queued for this card is still there
    // afterwards.
    void HardSetAsGreatAndShow() override
    {
        index = greatMorale;
        history.push_back(*index);
    }
    std::optional<int> MoraleIndex() const override { return index; }
    // Turns level 0, 1 or 2 into -1, 0 or +1. Asked before a level exists, it logs an error and
    // gives 0, which leaves a strength as it is.
    int Morale() const override
    {
        if (!index)
        {
            engine::Log::Error(gameObject().name() + " morale not generated, before asking for a value.");
            return 0;
        }
        return *index - 1;
    }
    // Forgets the current level but keeps the history.
    void ResetAndHide(bool) override { index.reset(); }
};

class FakeScore : public IBattleScore
{
  public:
    ScoreValues values;
    int pulses = 0;

    int HVal() const override { return values.HVal; }
    int CVal() const override { return values.CVal; }
    // Sets the score without a pulse, so the pulse counter tells scored duels from direct changes.
    void UpdateValues(int h, int c) override { values = {h, c}; }
    void Initialize() override { UpdateValues(0, 0); }
    void Increment(GameController::GameFaction faction) override
    {
        values.Increment(faction);
        ++pulses;
    }
    GameController::GameFaction LeadingFaction() const override { return values.LeadingFaction(); }
};

class FakeResult : public IBattlefieldResult
{
  public:
    // The result now on show, cleared by hiding; the results list below keeps the whole battle's
    // outcomes.
    std::optional<GameController::GameFaction> shown;
    std::vector<GameController::GameFaction> results;

    void ShowFightResult(GameController::GameFaction defeated) override
    {
        shown = defeated;
        results.push_back(defeated);
    }
    void Hide() override { shown.reset(); }
    void HideImmediate() override { shown.reset(); }
    engine::GameObject* VisualPlayerButton() const override { return &gameObject(); }
};

class FakeSpellCast : public IBattleSpellCast
{
  public:
    bool interactable = false;
    int reEnables = 0;

    void DisableSpellCastInteractability() override { interactable = false; }
    void ReEnableSpellCastInteractability() override
    {
        interactable = true;
        ++reEnables;
    }
    engine::GameObject* SpellButton(SpellSO::SpellType) const override { return nullptr; }
};

class FakeStatusDebug : public IBattleStatusDebug
{
  public:
    std::vector<BattleState> states;
    void AppendStatusChange(BattleState state) override { states.push_back(state); }
};

} // namespace game_test
