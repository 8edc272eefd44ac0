#pragma once

#include "engine/core/component.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/handle.hpp"
#include "engine/core/math.hpp"
#include "game/battle_table.hpp"
#include "game/game_controller.hpp"
#include "game/spell_so.hpp"

#include <optional>
#include <string_view>
#include <vector>

namespace engine {
class Animator;
class AudioSource;
class SpriteRenderer;
} // namespace engine

/// The table between the two hands: the battlefield slots, strength indicators and morale cards,
/// the fight button, the result display and the player's spell for the coming duel. Reports every
/// placed card to the battle and runs the duel sequence, whose rules are DuelRules'.
class Battlefield : public IBattlefield
{
  public:
    using GameFaction = GameController::GameFaction;
    using SpellType = SpellSO::SpellType;

    static constexpr std::string_view fightButtonReadyAnimParam = "Pulse";
    static constexpr float stepWait = 0.5f;
    static constexpr float fightCycleWait = 0.334f;

    engine::Handle<engine::AudioSource> hustleAudio;
    engine::Handle<IBattlefieldResult> battlefieldResult;
    std::vector<engine::Handle<IBattlefieldSlot>> battlefieldSlots;
    std::vector<engine::Handle<ICardMorale>> moraleCards;
    std::vector<engine::Handle<IBattlefieldStrength>> battleFieldStrengths;
    engine::Handle<engine::GameObject> buttonFight;
    engine::Handle<engine::SpriteRenderer> buttonFightVisual;

    /// Hides both morale cards without animation and the fight button.
    void Initialize();
    /// The first slot of the player's / the AI's faction; nullptr if there is none.
    IBattlefieldSlot* BattlefieldSlotPlayer() const override;
    IBattlefieldSlot* BattlefieldSlotAI() const override;
    void CardDroppedInOneOfSlots(GameFaction factionThatDroppedCard) override;
    /// Starts the duel sequence (the battle does on entering Duel).
    void InitiateDuel();
    void FightButtonDown() override;
    void ResultAcknowledged() override;
    void ActivateNonInstantSpell(const SpellSO& spellDef) override;
    void ResetPlayedSpell();
    /// Stops a duel under way without its result (the battle ends at once).
    void AbortDuel();

    std::optional<SpellType> ActivatedSpell() const { return activatedSpell; }
    /// The duel waits for the fight button / for the acknowledgement of its result.
    bool WaitingForFightButton() const { return waitingForFight_; }
    bool WaitingForAcknowledgement() const { return waitingForAcknowledgement_; }
    bool DuelRunning() const { return IsSequenceRunning(duel_); }

  protected:
    void Awake() override;

  private:
    engine::Sequence DuelSequence();
    void ShowFightButton();
    void HideFightButton();
    void PlayResultSound(GameFaction defeated);
    IBattlefieldSlot* FirstSlotOf(GameFaction faction) const;

    bool duelFightButtonPressed = false;
    bool duelResultAcknowledgedPressed = false;
    std::optional<SpellType> activatedSpell;

    engine::Handle<engine::Animator> buttonFightAnimator_;
    engine::Vec3 buttonFightPosition_{0.0f};
    engine::Vec3 buttonFightScale_{1.0f};
    engine::SequenceId duel_ = 0;
    bool waitingForFight_ = false;
    bool waitingForAcknowledgement_ = false;
};
