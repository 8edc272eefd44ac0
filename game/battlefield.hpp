#pragma once

#include "engine/core/component.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/handle.hpp"
#include "engine/core/math.hpp"
#include "game/battle_stepper.hpp"
#include "game/battle_table.hpp"
#include "game/game_controller.hpp"
#include "game/spell_so.hpp"

#include <optional>
#include <string_view>
#include <vector>

namespace engine {
class AudioSource;
} // namespace engine

/// The table between the two hands: the battlefield slots, strength indicators and morale cards,
/// the fight button and the result display. Reports every placed card to the battle and plays the
/// duel the battle's stepper prepared, fought and scored, with the duel's waits.
class Battlefield : public IBattlefield
{
  public:
    using GameFaction = GameController::GameFaction;
    using SpellType = SpellSO::SpellType;

    static constexpr float stepWait = 0.5f;
    static constexpr float fightCycleWait = 0.334f;
    /// With fast duels the waits above run at twice the speed, and a shown result moves on by
    /// itself after this long (game time) unless the player acknowledges it sooner.
    static constexpr float fastResultWait = 1.0f;

    engine::Handle<engine::AudioSource> hustleAudio;
    engine::Handle<IBattlefieldResult> battlefieldResult;
    std::vector<engine::Handle<IBattlefieldSlot>> battlefieldSlots;
    std::vector<engine::Handle<ICardMorale>> moraleCards;
    std::vector<engine::Handle<IBattlefieldStrength>> battleFieldStrengths;
    engine::Handle<engine::GameObject> buttonFight;
    /// The fight button's looks, on buttonFight.
    engine::Handle<IFightButton> buttonFightLooks;

    /// Hides both morale cards without animation and the fight button.
    void Initialize();
    /// The first slot of the player's / the AI's faction; nullptr if there is none.
    IBattlefieldSlot* BattlefieldSlotPlayer() const override;
    IBattlefieldSlot* BattlefieldSlotAI() const override;
    void CardDroppedInOneOfSlots(GameFaction factionThatDroppedCard) override;
    /// Starts the duel sequence for a prepared duel (the battle does on entering Duel).
    void InitiateDuel(const DuelPreparation& duel);
    /// What the stepper told when the fight button was pressed, for the duel sequence to play.
    void TakeFightCycle(const FightCycleStep& step) { fightCycles_.push_back(step); }
    void TakeResolution(const DuelResolution& duel) { resolution_ = duel; }
    void FightButtonDown() override;
    void ResultAcknowledged() override;
    /// Casts Defense or WarCry through the battle and shows its indicator over the player's slot.
    void ActivateNonInstantSpell(const SpellSO& spellDef) override;
    /// Stops a duel under way without its result (the battle ends at once).
    void AbortDuel();

    /// The battle's spell for the coming duel.
    std::optional<SpellType> ActivatedSpell() const;
    /// The duel waits for the fight button / for the acknowledgement of its result.
    bool WaitingForFightButton() const { return waitingForFight_; }
    bool WaitingForAcknowledgement() const { return waitingForAcknowledgement_; }
    bool DuelRunning() const { return IsSequenceRunning(duel_); }

  protected:
    void Awake() override;

  private:
    engine::Sequence DuelSequence(DuelPreparation duel);
    void ShowFightButton();
    void HideFightButton();
    void PlayResultSound(GameFaction defeated);
    IBattlefieldSlot* FirstSlotOf(GameFaction faction) const;

    bool duelFightButtonPressed = false;
    bool duelResultAcknowledgedPressed = false;

    std::vector<FightCycleStep> fightCycles_;
    std::optional<DuelResolution> resolution_;
    engine::SequenceId duel_ = 0;
    bool waitingForFight_ = false;
    bool waitingForAcknowledgement_ = false;
};
