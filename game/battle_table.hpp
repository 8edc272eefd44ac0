#pragma once
#include "engine/core/component.hpp"
#include "engine/core/math.hpp"
#include "game/battle_rules.hpp"
#include "game/battle_state.hpp"
#include "game/card_so.hpp"
#include "game/duel_rules.hpp"
#include "game/facing.hpp"
#include "game/game_controller.hpp"
#include "game/spell_so.hpp"

#include <optional>

class Hand;
class SoundDatabaseSO;

namespace engine {
class AudioSource;
class GameObject;
class ObjectTemplate;
} // namespace engine

// The pieces on the battle table that the battle logic (Battle, Battlefield, BattleHand) drives.
// They are components, so the logic keeps engine::Handle<ICard> and friends across frames and
// reads them as empty once a piece is destroyed. The battle's presentation implements them; logic
// tests implement them with small fakes.
//
// How the logic finds them in a scene (the builder cannot link components, so references left
// unset are looked up when the logic wakes):
// - Battle: the one IBattleStatusDebug, ScreenFader, DragController, IBattleScore, Battlefield,
//   IBattleSpellCast of the scene; the BattleHand whose gameOperator is Player / AI; the
//   AudioSource on its own object; the SpriteRenderer of the object named "Background".
// - Battlefield: its IBattlefieldSlot, ICardMorale and IBattlefieldStrength descendants, in
//   hierarchy order; the IBattlefieldResult of the scene; the descendant named "ButtonFight" with
//   its IFightButton, and the AudioSource on a descendant named "HustleAudio". The fight button's
//   press must call Battlefield::FightButtonDown, the result button's press
//   Battlefield::ResultAcknowledged.
//
// The battle's values (hands, strengths, morale, score) are the BattleStepper's; the pieces are
// given the values to show and are never asked for them.
// - BattleHand: its IBattleHandSlot descendants that are active when it wakes, in order.

/// A card object on the table.
class ICard : public engine::Component
{
  public:
    /// Set when the card is placed into a battlefield slot; the AI never picks a played card.
    bool played = false;

    virtual const CardSO* CardDef() const = 0;
    virtual Facing CurrentFacing() const = 0;
    virtual void SetVisibleVisual(Facing facing) = 0;
    virtual void RandomizeRotation() = 0;
    virtual void ParkToPosition(engine::Vec3 position) = 0;
    virtual void AnimateFrontFacingIn() = 0;
    virtual void DesaturateFrontRenderer(float seconds = 2.0f) = 0;
    virtual void DisposeSelf(bool withAnimation) = 0;
};

/// One place in a side's hand row.
class IBattleHandSlot : public engine::Component
{
  public:
    virtual void SpawnCard(const engine::ObjectTemplate& cardTemplate, const CardSO& cardDef, int spawnIndex) = 0;
    /// The card made for this slot; nullptr once its object is gone.
    virtual ICard* SpawnedCard() const = 0;
};

/// One side's place on the battlefield.
class IBattlefieldSlot : public engine::Component
{
  public:
    GameController::GameFaction faction = GameController::GameFaction::Unset;

    virtual void ActivateForCardDrop() = 0;
    virtual void DeactivateForCardDrop() = 0;
    virtual void ParentDroppedCard(ICard& droppedCard) = 0;
    virtual void ShowActivatedSpellIndicator(const SpellSO& activatedSpellDef) = 0;
    virtual void DisposeCardIfPresent(bool withAnimation) = 0;
    /// The card placed into the slot; nullptr while the slot is free or once the card is gone.
    virtual ICard* DroppedCard() const = 0;
};

/// A side's column of strength markers.
class IBattlefieldStrength : public engine::Component
{
  public:
    static constexpr int maxStrength = DuelRules::maxStrength;
    GameController::GameFaction faction = GameController::GameFaction::Unset;

    virtual void SetValue(int strength, bool withUnitAnimation, bool withCenteringAnimation) = 0;
    /// One fight cycle: shows the strength it fell to (markers at once, the column re-centred);
    /// true while it stays above 0.
    virtual bool DecreaseByOneInFightCycle(int strength) = 0;
    /// Shows the strength changed by morale; the same strength (a morale of 0) changes nothing.
    virtual void UpdateValueWithMorale(int strengthWithMorale) = 0;
    virtual void ResetAndHide() = 0;
};

/// A side's morale card.
class ICardMorale : public engine::Component
{
  public:
    static constexpr int moraleLevels = DuelRules::moraleLevels;
    static constexpr int greatMorale = DuelRules::greatMorale;
    GameController::GameFaction faction = GameController::GameFaction::Unset;

    /// Shows the level 0..2 that the battle rolled for this side.
    virtual void RandomizeAndShow(int rolledLevel) = 0;
    virtual void HardSetAsGreatAndShow() = 0;
    virtual void ResetAndHide(bool withHideAnimation) = 0;
};

/// The score text.
class IBattleScore : public engine::Component
{
  public:
    virtual void UpdateValues(int hVal, int cVal) = 0;
    /// A duel was scored: shows the score after it and pulses (also after a draw).
    virtual void Increment(const ScoreValues& score) = 0;
};

/// The fight button's looks: it comes in when the duel waits for it and goes once pressed.
class IFightButton : public engine::Component
{
  public:
    virtual void Show() = 0;
    virtual void Hide() = 0;
};

/// The fight result display, which is also the player's acknowledge button.
class IBattlefieldResult : public engine::Component
{
  public:
    virtual void ShowFightResult(GameController::GameFaction defeatedFaction) = 0;
    virtual void Hide() = 0;
    virtual void HideImmediate() = 0;
    /// The button the player presses to acknowledge the result (the parent of its picture).
    virtual engine::GameObject* VisualPlayerButton() const = 0;
};

/// The spell panel.
class IBattleSpellCast : public engine::Component
{
  public:
    virtual void DisableSpellCastInteractability() = 0;
    virtual void ReEnableSpellCastInteractability() = 0;
    /// The button object of a spell while it is shown (acquired, not yet cast); nullptr otherwise.
    /// Whether it can be pressed now is its UiButton's IsInteractable().
    virtual engine::GameObject* SpellButton(SpellSO::SpellType spell) const = 0;
};

/// The development strip listing the battle's state changes.
class IBattleStatusDebug : public engine::Component
{
  public:
    virtual void AppendStatusChange(BattleState state) = 0;
};

// What the table's pieces ask of the logic. The pieces find them in the scene: a slot finds its
// IBattlefield / IBattleHand among its parents, everything else finds the IBattle of its world.

/// The battlefield (Battlefield implements it).
class IBattlefield : public engine::Component
{
  public:
    /// A card has been placed into the slot of this faction; reports the play to the battle.
    virtual void CardDroppedInOneOfSlots(GameController::GameFaction factionThatDroppedCard) = 0;
    /// Defense or WarCry for the coming duel; shows its indicator over the player's slot.
    virtual void ActivateNonInstantSpell(const SpellSO& spellDef) = 0;
    virtual void FightButtonDown() = 0;
    virtual void ResultAcknowledged() = 0;
    virtual IBattlefieldSlot* BattlefieldSlotPlayer() const = 0;
    virtual IBattlefieldSlot* BattlefieldSlotAI() const = 0;
};

/// One side's row of hand slots (BattleHand implements it).
class IBattleHand : public engine::Component
{
  public:
    GameController::GameOperator gameOperator = GameController::GameOperator::Player;
};

/// The battle of the scene (Battle implements it).
class IBattle : public engine::Component
{
  public:
    virtual BattleState State() const = 0;
    /// nullptr before the hands are dealt.
    virtual const Hand* PlayerHand() const = 0;
    virtual const Hand* AIHand() const = 0;
    /// The battle's sound effects source, shared by the table's pieces; may be nullptr.
    virtual engine::AudioSource* AudioSource() const = 0;
    /// The battle's sound effects, the one copy the table's pieces play from; may be nullptr.
    virtual SoundDatabaseSO* SoundDatabase() = 0;
    /// Whether the player may cast this spell now.
    virtual bool CanCastSpell(SpellSO::SpellType spell) const = 0;
    /// Casts a spell for the player; false (nothing happens) when it may not be cast now. Tactics
    /// and the duel's spells come here through the two calls below.
    virtual bool CastSpell(SpellSO::SpellType spell) = 0;
    /// Tactics: the player's slot closes and the AI opens this turn at once.
    virtual void ForceAIToOpenTurnInstadOfPlayer() = 0;
    /// Development shortcuts: end the battle at once, won or lost.
    virtual void InstaWin() = 0;
    virtual void InstaLoose() = 0;
};
