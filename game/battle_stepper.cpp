#include "game/battle_stepper.hpp"

#include "game/battle_ai.hpp"

#include <algorithm>

using GameFaction = GameController::GameFaction;
using GameOperator = GameController::GameOperator;
using SpellType = SpellSO::SpellType;

namespace {

constexpr std::array<GameFaction, 2> duelSides{GameFaction::Hussites, GameFaction::Crusaders};
constexpr std::array<SpellType, 4> allSpells{SpellType::Defense, SpellType::Scout, SpellType::Tactics,
                                             SpellType::WarCry};

} // namespace

void BattleStepper::Deal(const GameConfigSO& gameConfig, const LevelSO* level)
{
    playerFaction_ = GameController::PlayerFaction;
    aiFaction_ = GameController::AIFaction();
    hands_ = BattleHands::Deal(gameConfig, level, playerFaction_);
    playerHand_ = aiHand_ = nullptr;
    if (GameController::IsSide(playerFaction_))
    {
        playerHand_ = &hands_.Of(playerFaction_);
        aiHand_ = &hands_.Of(aiFaction_);
    }
    state_ = BattleState::Init;
    score_ = {};
    playerSlot_ = aiSlot_ = aiChosen_ = nullptr;
    aiCardFaceUp_ = spellOpenThisTurn_ = false;
    spellsCast_.clear();
    activatedSpell_.reset();
    duelPhase_ = DuelPhase::None;
    // Also drops a Tactics override left from the last turn of an earlier battle.
    BattleRules::InitializeTurnState();
    dealt_ = true;
}

bool BattleStepper::Start()
{
    if (!dealt_ || state_ != BattleState::Init) return false;
    Enter(BattleState::BattleBegin);
    return true;
}

const CardSO* BattleStepper::SlotCard(GameFaction faction) const
{
    if (faction == playerFaction_) return playerSlot_;
    if (faction == aiFaction_) return aiSlot_;
    return nullptr;
}

const CardSO*& BattleStepper::SlotOf(GameFaction faction)
{
    return faction == playerFaction_ ? playerSlot_ : aiSlot_;
}

void BattleStepper::Enter(BattleState state)
{
    state_ = state;
    events_->StateEntered(state);
    switch (state)
    {
    case BattleState::Init:
    case BattleState::PlayerTurn:
    case BattleState::Leaving:
        break;
    case BattleState::BattleBegin:
        Enter(BattleState::TurnBegin);
        break;
    case BattleState::TurnBegin:
        EnterTurnBegin();
        break;
    case BattleState::AITurn:
        EnterAITurn();
        break;
    case BattleState::Duel:
        EnterDuel();
        break;
    case BattleState::ProceedToSummary:
        Enter(BattleState::Leaving);
        break;
    }
}

void BattleStepper::EnterTurnBegin()
{
    playerSlot_ = aiSlot_ = aiChosen_ = nullptr;
    aiCardFaceUp_ = false;
    spellOpenThisTurn_ = true;
    Enter(BattleRules::StateForOpener(BattleRules::BeginTurn()));
}

void BattleStepper::EnterAITurn()
{
    // An empty hand never gets here: the battle ends with the duel that emptied it.
    if (aiHand_ == nullptr) return;
    const CardSO* card = BattleAI::ChooseCardToPlay(*aiHand_, GameController::CurrentTurnOpenedBy, playerSlot_);
    if (card == nullptr) return;
    aiChosen_ = card;
    const Facing facing = BattleRules::AICardFacing(GameController::CurrentTurnOpenedBy);
    events_->ComputerCardChosen(*card, facing);
}

bool BattleStepper::PlaceCard(GameFaction faction, const CardSO& card)
{
    if (faction == playerFaction_)
    {
        if (state_ != BattleState::PlayerTurn || playerHand_ == nullptr || playerSlot_ != nullptr) return false;
        if (std::find(playerHand_->cards.begin(), playerHand_->cards.end(), &card) == playerHand_->cards.end())
            return false;
        playerHand_->RemovePlayedCard(&card);
        playerSlot_ = &card;
        spellOpenThisTurn_ = false;
    }
    else if (faction == aiFaction_ && GameController::IsSide(faction))
    {
        if (state_ != BattleState::AITurn || aiChosen_ != &card || aiSlot_ != nullptr) return false;
        aiHand_->RemovePlayedCard(&card);
        aiSlot_ = &card;
        aiChosen_ = nullptr;
        aiCardFaceUp_ = BattleRules::AICardFacing(GameController::CurrentTurnOpenedBy) == Facing::Front;
    }
    else
        return false;
    events_->CardPlaced(faction, card);
    Enter(BattleRules::NextStateAfterCardPlayed(faction, playerSlot_ != nullptr && aiSlot_ != nullptr));
    return true;
}

bool BattleStepper::CanCastSpell(SpellType spell) const
{
    return state_ == BattleState::PlayerTurn && spellOpenThisTurn_ && playerSlot_ == nullptr &&
           BattleRules::IsAcquired(spell, GameController::acquiredSpells) &&
           std::find(spellsCast_.begin(), spellsCast_.end(), spell) == spellsCast_.end() &&
           BattleRules::IsSpellCastable(spell, GameController::CurrentTurnOpenedBy);
}

std::vector<SpellType> BattleStepper::CastableSpells() const
{
    std::vector<SpellType> spells;
    for (SpellType spell : allSpells)
        if (CanCastSpell(spell)) spells.push_back(spell);
    return spells;
}

bool BattleStepper::CastSpell(SpellType spell)
{
    if (!CanCastSpell(spell)) return false;
    spellsCast_.push_back(spell);
    spellOpenThisTurn_ = false;
    events_->SpellCast(spell);
    switch (spell)
    {
    case SpellType::Scout:
        aiCardFaceUp_ = aiSlot_ != nullptr;
        break;
    case SpellType::Defense:
    case SpellType::WarCry:
        activatedSpell_ = spell;
        break;
    case SpellType::Tactics:
        events_->TurnOpeningForced();
        BattleRules::ForceAIToOpenTurn();
        Enter(BattleState::AITurn);
        break;
    }
    return true;
}

void BattleStepper::EnterDuel()
{
    DuelRules::Setup setup;
    setup.factions = duelSides;
    for (std::size_t i = 0; i < 2; ++i)
        setup.cards[i] = SlotCard(duelSides[i]);
    setup.playerFaction = playerFaction_;
    setup.activatedSpell = activatedSpell_;
    duel_.factions = setup.factions;
    duel_.cards = setup.cards;
    duel_.activatedSpell = activatedSpell_;
    duel_.values = DuelRules::Prepare(setup);
    duelPhase_ = DuelPhase::AwaitingFight;
    events_->DuelPrepared(duel_);
}

bool BattleStepper::PressFight()
{
    if (state_ != BattleState::Duel || duelPhase_ != DuelPhase::AwaitingFight) return false;
    DuelFight fight(duel_.factions, duel_.values.strength,
                    DuelRules::ShieldedSide(duel_.factions, playerFaction_, duel_.activatedSpell));
    do
    {
        FightCycleStep step;
        step.cycle = fight.Step();
        step.strength = {fight.Strength(0), fight.Strength(1)};
        step.last = fight.Over();
        events_->FightCycle(step);
    } while (!fight.Over());

    DuelResolution resolution;
    resolution.playerCard = playerSlot_;
    resolution.aiCard = aiSlot_;
    resolution.openedBy = GameController::CurrentTurnOpenedBy.value_or(GameOperator::AI);
    resolution.activatedSpell = duel_.activatedSpell;
    resolution.defeated = fight.Defeated();
    resolution.scoring = GameController::OpposingFaction(resolution.defeated);
    resolution.cycles = fight.Cycles();
    score_.Increment(resolution.scoring);
    resolution.score = score_;
    duelPhase_ = DuelPhase::AwaitingAcknowledgement;
    events_->DuelResolved(resolution);
    return true;
}

bool BattleStepper::AcknowledgeResult()
{
    if (state_ != BattleState::Duel || duelPhase_ != DuelPhase::AwaitingAcknowledgement) return false;
    FinishDuel();
    return true;
}

bool BattleStepper::EndAtOnce(std::optional<std::pair<std::int32_t, std::int32_t>> finalScore)
{
    if (!dealt_ || Ended()) return false;
    if (playerHand_) playerHand_->cards.clear();
    if (aiHand_) aiHand_->cards.clear();
    if (finalScore) score_ = {finalScore->first, finalScore->second};
    FinishDuel();
    return true;
}

void BattleStepper::FinishDuel()
{
    activatedSpell_.reset();
    duelPhase_ = DuelPhase::None;
    playerSlot_ = aiSlot_ = aiChosen_ = nullptr;
    const std::size_t player = playerHand_ ? playerHand_->cards.size() : 0;
    const std::size_t ai = aiHand_ ? aiHand_->cards.size() : 0;
    events_->ResultAcknowledged(player, ai);
    const BattleState next = BattleRules::NextStateAfterDuel(player, ai);
    if (next == BattleState::ProceedToSummary)
    {
        GameController::LastBattleWonByFaction = score_.LeadingFaction();
        events_->BattleEnded(GameController::LastBattleWonByFaction, score_);
    }
    Enter(next);
}
