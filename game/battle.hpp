#pragma once

#include "engine/core/component.hpp"
#include "engine/core/handle.hpp"
#include "game/battle_rules.hpp"
#include "game/battle_state.hpp"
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

/// Runs one battle of the battle scene: deals both hands into the hand slots, then drives the turn
/// state machine (who opens, the AI's plays, the player's turn, the duel) until a hand is empty,
/// records the winner and fades out to the Summary. The decisions are BattleRules'.
class Battle : public IBattle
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
    Hand* PlayerHand() const override { return playerHand_; }
    Hand* AIHand() const override { return aiHand_; }
    BattleState State() const override { return state; }
    engine::AudioSource* AudioSource() const override;
    const LevelSO* CurrentLevel() const;
    /// The sound effects of the configuration's sound database; nullptr without a configuration.
    SoundDatabaseSO* SoundDatabase() override { return sounds_ ? &*sounds_ : nullptr; }

    void SetGameState(BattleState newState);
    void InitializeBattleState();
    void CardPlayed(GameFaction factionThatDroppedCard, bool bothBattlefieldSlotsWithCardsNow);
    void DuelResultedAndPlayerAcknowledged();
    void ForceAIToOpenTurnInstadOfPlayer() override;
    /// Development shortcuts: end the battle at once, won or lost 5 : 1.
    void InstaWin() override;
    void InstaLoose() override;

  protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

  private:
    void FindSceneReferences();
    void EnterAITurn();
    void EnterPlayerTurn();
    void EnterDuel();
    void EnterProceedToSummary();
    void EndAtOnce(std::optional<std::pair<std::int32_t, std::int32_t>> finalScore);
    void SetDragging(bool active);
    IBattlefieldSlot* PlayerSlot() const;
    IBattlefieldSlot* AISlot() const;

    Hand handHussites_;
    Hand handCrusaders_;
    Hand* playerHand_ = nullptr;
    Hand* aiHand_ = nullptr;
    std::optional<SoundDatabaseSO> sounds_;
    bool duplicate_ = false;
};
