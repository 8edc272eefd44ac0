#pragma once
// Small stand-ins for the table pieces the battle logic drives, recording what they were asked to
// do. The slot places cards the way the real one does (marks, reports to the battlefield).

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
    void ParentDroppedCard(ICard& card) override
    {
        engine::Log::Info(engine::Format("{0} ParentDroppedCard({1})", gameObject().name(), card.gameObject().name()));
        dropped = &card;
        card.played = true;
        engine::Log::Info(
            engine::Format("parenting.. current parent of {0} is {1}", card.gameObject().name(), gameObject().name()));
        DeactivateForCardDrop();
        gameObject().GetComponentInParent<Battlefield>()->CardDroppedInOneOfSlots(faction);
    }
    void ShowActivatedSpellIndicator(const SpellSO& spell) override { indicators.push_back(spell.spellType); }
    void DisposeCardIfPresent(bool withAnimation) override
    {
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

    int Strength() const { return strength; }
    void SetValue(int value, bool, bool) override
    {
        if (value == strength) return;
        strength = value;
        shown.push_back(value);
    }
    bool DecreaseByOneInFightCycle(int value) override
    {
        SetValue(value, false, true);
        return strength > 0;
    }
    void UpdateValueWithMorale(int value) override { SetValue(value, true, true); }
    void ResetAndHide() override { strength = -1; }
};

class FakeMorale : public ICardMorale
{
  public:
    std::optional<int> index;
    /// Every level shown, in order.
    std::vector<int> history;

    void RandomizeAndShow(int level) override
    {
        index = level;
        history.push_back(level);
    }
    void HardSetAsGreatAndShow() override
    {
        index = greatMorale;
        history.push_back(*index);
    }
    std::optional<int> MoraleIndex() const { return index; }
    void ResetAndHide(bool) override { index.reset(); }
};

class FakeScore : public IBattleScore
{
  public:
    ScoreValues values;
    int pulses = 0;

    int HVal() const { return values.HVal; }
    int CVal() const { return values.CVal; }
    void UpdateValues(int h, int c) override { values = {h, c}; }
    void Increment(const ScoreValues& score) override
    {
        values = score;
        ++pulses;
    }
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

class FakeFightButton : public IFightButton
{
  public:
    int shows = 0;
    int hides = 0;
    void Show() override { ++shows; }
    void Hide() override { ++hides; }
};

class FakeStatusDebug : public IBattleStatusDebug
{
  public:
    std::vector<BattleState> states;
    void AppendStatusChange(BattleState state) override { states.push_back(state); }
};

} // namespace game_test
