#pragma once

#include "engine/core/component.hpp"
#include "engine/core/handle.hpp"
#include "game/battle_rules.hpp"
#include "game/battle_state.hpp"
#include "game/battle_stepper.hpp"
#include "game/battle_table.hpp"
#include "game/game_config_so.hpp"
#include "game/game_controller.hpp"
#include "game/hand.hpp"
#include "game/level_so.hpp"
#include "toolkit/sound_database_so.hpp"

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace engine {
class AudioSource;
class SpriteRenderer;
} // namespace engine

class BattleHand;
class Battlefield;
class DragController;
class ScreenFader;

/// Runs one battle of the battle scene: its BattleStepper holds the rules and the battle's values;
/// Battle shows what the stepper tells (the hands in their slots, the state changes with their log
/// lines, the computer's cards, the duel through the battlefield, the fade to the Summary) and
/// passes on what the player does on the table as commands.
class Battle : public IBattle, private BattleEvents
{
  public:
    using BattleState = ::BattleState;
    using GameFaction = GameController::GameFaction;

    static constexpr std::string_view summarySceneName = "4 Summary";

    /// The battle of the current scene; empty once its scene is gone.
    static inline engine::Handle<Battle> instance;

    BattleState state = BattleState::Init;
    engine::Handle<IBattleStatusDebug> battleStatusDebug;
    GameController::GameTypeSelection simulatedGameType = GameController::GameTypeSelection::Skirmish;
    std::int32_t simulatedLevel = 0;
    GameFaction simulatedFaction = GameFaction::Hussites;
    std::vector<std::int32_t> simulatedAcquiredSpells;
    /// The shared content's configuration unless set before the battle wakes.
    const GameConfigSO* gameConfig = nullptr;
    engine::Handle<ScreenFader> screenFader;
    engine::Handle<engine::AudioSource> audioSource;
    engine::Handle<DragController> dragController;
    engine::Handle<engine::SpriteRenderer> background;
    engine::Handle<IBattleScore> score;
    engine::Handle<Battlefield> battlefield;
    engine::Handle<BattleHand> battleHandPlayer;
    engine::Handle<BattleHand> battleHandAI;
    engine::Handle<IBattleSpellCast> spellCast;

    /// nullptr until the hands are dealt, and without a player side.
    const Hand* PlayerHand() const override { return stepper_.PlayerHand(); }
    const Hand* AIHand() const override { return stepper_.AIHand(); }
    const BattleStepper& Stepper() const { return stepper_; }
    BattleStepper& Stepper() { return stepper_; }
    BattleState State() const override { return state; }
    engine::AudioSource* AudioSource() const override;
    const LevelSO* CurrentLevel() const;
    /// The sound effects of the configuration's sound database; nullptr without a configuration.
    SoundDatabaseSO* SoundDatabase() override { return sounds_ ? &*sounds_ : nullptr; }

    /// Shows a state the stepper has entered: the log line, the debug strip and the table's side
    /// of its entry actions.
    void SetGameState(BattleState newState);
    void InitializeBattleState();
    /// The hands are dealt and shown, and the first turn waits for the table to be visible: the
    /// computer's opening card is played once the fade-in is over, where the player sees it.
    bool OpeningPending() const { return openingPending_; }
    /// A card lies in the slot of this faction: the placement goes to the stepper, which decides
    /// whether both slots hold a card.
    void CardPlayed(GameFaction factionThatDroppedCard, bool bothBattlefieldSlotsWithCardsNow);
    void DuelResultedAndPlayerAcknowledged();
    bool CanCastSpell(SpellSO::SpellType spell) const override { return stepper_.CanCastSpell(spell); }
    bool CastSpell(SpellSO::SpellType spell) override;
    void ForceAIToOpenTurnInstadOfPlayer() override;
    /// Development shortcuts: end the battle at once, won or lost 5 : 1.
    void InstaWin() override;
    void InstaLoose() override;

  protected:
    void Awake() override;
    void Start() override;
    void Update() override;
    void OnDestroy() override;

  private:
    // What the stepper tells.
    void StateEntered(BattleState entered) override { SetGameState(entered); }
    void ComputerCardChosen(const CardSO& card, Facing facing) override;
    void CardPlaced(GameFaction faction, const CardSO& card) override;
    void TurnOpeningForced() override;
    void DuelPrepared(const DuelPreparation& duel) override;
    void FightCycle(const FightCycleStep& step) override;
    void DuelResolved(const DuelResolution& duel) override;
    void ResultAcknowledged(std::size_t playerCards, std::size_t aiCards) override;
    void BattleEnded(GameFaction winner, ScoreValues score) override;

    void FindSceneReferences();
    void DealAndLayOut();
    bool TableVisible() const;
    void EnterPlayerTurn();
    void EnterProceedToSummary();
    void EndAtOnce(std::optional<std::pair<std::int32_t, std::int32_t>> finalScore);
    void SetDragging(bool active);
    IBattlefieldSlot* PlayerSlot() const;
    IBattlefieldSlot* AISlot() const;

    BattleStepper stepper_{*this};
    std::optional<SoundDatabaseSO> sounds_;
    bool duplicate_ = false;
    bool openingPending_ = false;
};
