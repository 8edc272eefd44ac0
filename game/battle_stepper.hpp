#pragma once

#include "game/battle_rules.hpp"
#include "game/battle_state.hpp"
#include "game/card_so.hpp"
#include "game/duel_rules.hpp"
#include "game/facing.hpp"
#include "game/game_config_so.hpp"
#include "game/game_controller.hpp"
#include "game/hand.hpp"
#include "game/level_so.hpp"
#include "game/spell_so.hpp"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

/// A duel once both cards are down: each card's strength against the other, the morale rolled for
/// each side and what the fight starts from. Side 0 is the Hussites, side 1 the Crusaders.
struct DuelPreparation
{
    std::array<GameController::GameFaction, 2> factions{};
    std::array<const CardSO*, 2> cards{};
    DuelRules::Preparation values;
    std::optional<SpellSO::SpellType> activatedSpell;
};

/// One fight cycle of a duel, sides as in DuelPreparation.
struct FightCycleStep
{
    DuelFight::Cycle cycle;
    /// The strengths after this cycle.
    std::array<std::int32_t, 2> strength{};
    /// The cycle in which a side fell; the duel is decided.
    bool last = false;
};

/// How a duel ended.
struct DuelResolution
{
    const CardSO* playerCard = nullptr;
    const CardSO* aiCard = nullptr;
    GameController::GameOperator openedBy = GameController::GameOperator::AI;
    std::optional<SpellSO::SpellType> activatedSpell;
    /// The defeated faction, Both for a draw.
    GameController::GameFaction defeated = GameController::GameFaction::Unset;
    /// Who scored: OpposingFaction(defeated), Unset for a draw.
    GameController::GameFaction scoring = GameController::GameFaction::Unset;
    std::int32_t cycles = 0;
    /// The score after this duel.
    ScoreValues score;
};

/// What a battle tells whoever shows or records it, in the order it happens. The calls come from
/// inside the stepper's commands; a listener may give the next command from inside a call (the
/// scene places the computer's card from ComputerCardChosen), as the stepper expects nothing more
/// of its own once it has told.
class BattleEvents
{
  public:
    /// Every state change, in order, nested ones included (TurnBegin, then the opener's turn).
    virtual void StateEntered(BattleState state) { (void)state; }
    /// The computer has chosen its card for this turn; it lies that way up once placed. The
    /// battle goes on when the card is placed (PlaceCard with the computer's faction).
    virtual void ComputerCardChosen(const CardSO& card, Facing facing)
    {
        (void)card;
        (void)facing;
    }
    /// A placed card was taken: it left its side's hand and lies in its side's slot.
    virtual void CardPlaced(GameController::GameFaction faction, const CardSO& card)
    {
        (void)faction;
        (void)card;
    }
    /// A spell was cast. Tactics follows with TurnOpeningForced and the computer's turn.
    virtual void SpellCast(SpellSO::SpellType spell) { (void)spell; }
    virtual void TurnOpeningForced() {}
    virtual void DuelPrepared(const DuelPreparation& duel) { (void)duel; }
    virtual void FightCycle(const FightCycleStep& step) { (void)step; }
    virtual void DuelResolved(const DuelResolution& duel) { (void)duel; }
    /// The player acknowledged a duel's result; the cards left in each hand.
    virtual void ResultAcknowledged(std::size_t playerCards, std::size_t aiCards)
    {
        (void)playerCards;
        (void)aiCards;
    }
    /// A hand is empty: the winner is recorded in GameController and the Summary follows.
    virtual void BattleEnded(GameController::GameFaction winner, ScoreValues score)
    {
        (void)winner;
        (void)score;
    }

  protected:
    ~BattleEvents() = default;
};

/// The rules of one battle, stepped by commands: it deals, decides each turn's opener and the
/// computer's cards, takes the player's cards and spells, prepares, fights and scores the duels
/// and ends the battle, and tells each step to its BattleEvents. No time passes inside: the scene
/// plays the events with their waits and animations, the balance tool gives its commands at once.
///
/// It works on GameController as the battle scene does: PlayerFaction and acquiredSpells are read,
/// the turn opener and the last winner written. Random draws (the deal, the computer's opening
/// card, morale) come from the engine's shared generator, in the order the commands ask for them.
/// A command that the rules do not allow now is refused: it returns false and changes nothing.
class BattleStepper
{
  public:
    using GameFaction = GameController::GameFaction;
    using GameOperator = GameController::GameOperator;
    using SpellType = SpellSO::SpellType;

    explicit BattleStepper(BattleEvents& events) : events_(&events) {}
    BattleStepper(const BattleStepper&) = delete;
    BattleStepper& operator=(const BattleStepper&) = delete;

    /// Deals both hands (the Hussites first) for the level's settings of the computer's side, at
    /// 0 : 0, before any turn. Without a player side neither hand is anyone's.
    void Deal(const GameConfigSO& gameConfig, const LevelSO* level);
    /// Enters BattleBegin and goes on into the first turn. Refused unless just dealt.
    bool Start();

    /// A card was placed into its side's battlefield slot: the player's from its hand during its
    /// turn, or the computer's chosen card during the computer's turn.
    bool PlaceCard(GameFaction faction, const CardSO& card);
    /// The player casts a spell: in its turn, before placing a card, one spell a turn, each
    /// acquired spell once a battle, Scout only while answering and Tactics only while opening.
    bool CastSpell(SpellType spell);
    /// The fight button: fights the prepared duel to its end and scores it.
    bool PressFight();
    /// The duel's result acknowledged: the next turn, or the end of the battle.
    bool AcknowledgeResult();
    /// Development shortcut: empties both hands, sets the score if given and ends the battle at
    /// once, also in the middle of a duel. Refused once the battle has ended.
    bool EndAtOnce(std::optional<std::pair<std::int32_t, std::int32_t>> finalScore);

    BattleState State() const { return state_; }
    /// nullptr before the deal and without a player side.
    const Hand* PlayerHand() const { return playerHand_; }
    const Hand* AIHand() const { return aiHand_; }
    ScoreValues Score() const { return score_; }
    /// The card in a side's battlefield slot; nullptr while it is free.
    const CardSO* SlotCard(GameFaction faction) const;
    /// The computer's card in its slot lies face up (it answered, or Scout revealed it).
    bool ComputerCardFaceUp() const { return aiCardFaceUp_; }
    std::optional<SpellType> ActivatedSpell() const { return activatedSpell_; }
    /// The spells CastSpell would take now, in SpellType order.
    std::vector<SpellType> CastableSpells() const;
    bool CanCastSpell(SpellType spell) const;
    bool AwaitingFight() const { return duelPhase_ == DuelPhase::AwaitingFight; }
    bool AwaitingAcknowledgement() const { return duelPhase_ == DuelPhase::AwaitingAcknowledgement; }
    bool Ended() const { return state_ == BattleState::ProceedToSummary || state_ == BattleState::Leaving; }

  private:
    enum class DuelPhase
    {
        None,
        AwaitingFight,
        AwaitingAcknowledgement,
    };

    void Enter(BattleState state);
    void EnterTurnBegin();
    void EnterAITurn();
    void EnterDuel();
    void FinishDuel();
    const CardSO*& SlotOf(GameFaction faction);

    BattleEvents* events_;
    BattleState state_ = BattleState::Init;
    bool dealt_ = false;
    BattleHands hands_;
    Hand* playerHand_ = nullptr;
    Hand* aiHand_ = nullptr;
    GameFaction playerFaction_ = GameFaction::Unset;
    GameFaction aiFaction_ = GameFaction::Unset;
    ScoreValues score_;
    const CardSO* playerSlot_ = nullptr;
    const CardSO* aiSlot_ = nullptr;
    const CardSO* aiChosen_ = nullptr;
    bool aiCardFaceUp_ = false;
    bool spellOpenThisTurn_ = false;
    std::vector<SpellType> spellsCast_;
    std::optional<SpellType> activatedSpell_;
    DuelPhase duelPhase_ = DuelPhase::None;
    DuelPreparation duel_;
};
