#include "game/battle_simulation.hpp"

#include "game/autoplay_policy.hpp"
#include "game/battle_stepper.hpp"

using GameFaction = GameController::GameFaction;
using SpellType = SpellSO::SpellType;

namespace {

/// Places the computer's cards as soon as they are chosen and notes the duels and spells.
class SimulationRecord final : public BattleEvents
{
  public:
    explicit SimulationRecord(SimulatedBattle& battle) : battle_(battle) {}
    BattleStepper* stepper = nullptr;

    void ComputerCardChosen(const CardSO& card, Facing) override
    {
        stepper->PlaceCard(GameController::AIFaction(), card);
    }
    void SpellCast(SpellType spell) override { battle_.spellsCast.push_back(spell); }
    void DuelResolved(const DuelResolution& duel) override
    {
        battle_.duels.push_back(
            {duel.playerCard, duel.aiCard, duel.openedBy, duel.activatedSpell, duel.defeated, duel.cycles});
    }

  private:
    SimulatedBattle& battle_;
};

/// The player's move in its turn, from what the autoplaying player sees; false when it has none.
bool PlayPlayerTurn(BattleStepper& stepper, GameFaction playerFaction)
{
    const CardSO* aiCard = stepper.SlotCard(GameController::OpposingFaction(playerFaction));
    AutoplayView view;
    view.hand = stepper.PlayerHand();
    view.opening = aiCard == nullptr;
    view.aiCardFaceUp = aiCard != nullptr && stepper.ComputerCardFaceUp() ? aiCard : nullptr;
    if (aiCard != nullptr) view.aiCardBack = aiCard->attackType;
    view.castableSpells = stepper.CastableSpells();
    const AutoplayMove move = AutoplayPolicy::Decide(view);
    if (move.spell) return stepper.CastSpell(*move.spell); // then it decides again, the panel closed
    return move.card != nullptr && stepper.PlaceCard(playerFaction, *move.card);
}

} // namespace

void BattleSimulation::Play(const GameConfigSO& gameConfig, const Setup& setup, SimulatedBattle& battle)
{
    battle.score = {};
    battle.winner = GameFaction::Unset;
    battle.duels.clear();
    battle.spellsCast.clear();

    GameController::PlayerFaction = setup.playerFaction;
    GameController::acquiredSpells = setup.acquiredSpells;

    SimulationRecord record(battle);
    BattleStepper stepper(record);
    record.stepper = &stepper;
    stepper.Deal(gameConfig, setup.level);
    stepper.Start();
    // No waits: every command follows the last at once.
    for (bool moving = true; moving && !stepper.Ended();)
    {
        if (stepper.State() == BattleState::PlayerTurn)
            moving = PlayPlayerTurn(stepper, setup.playerFaction);
        else if (stepper.AwaitingFight())
            moving = stepper.PressFight();
        else
            moving = stepper.AwaitingAcknowledgement() && stepper.AcknowledgeResult();
    }
    battle.score = stepper.Score();
    battle.winner = battle.score.LeadingFaction();
    GameController::LastBattleWonByFaction = battle.winner;
}
