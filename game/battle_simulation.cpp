/*
 * Plays a whole battle from the rules alone, with AutoplayPolicy in the player's place. One loop
 * steps a local state: a turn begins, the two sides place cards in the order the opener sets, the
 * duel is resolved and scored, and the next turn begins until a hand is empty. The cards on the
 * table are two pointers, null while a side has not played. The run writes to GameController, so
 * it replaces the player's side, spells, turn state and last winner held there.
 */
#include "game/battle_simulation.hpp"

#include "game/autoplay_policy.hpp"
#include "game/battle_ai.hpp"
#include "game/duel_rules.hpp"
#include "game/hand.hpp"

#include <algorithm>
#include <array>

using GameFaction = GameController::GameFaction;
using GameOperator = GameController::GameOperator;
using SpellType = SpellSO::SpellType;

void BattleSimulation::Play(const GameConfigSO& gameConfig, const Setup& setup, SimulatedBattle& battle)
{
    battle.score = {};
    battle.winner = GameFaction::Unset;
    battle.duels.clear();
    battle.spellsCast.clear();

    // BattleRules and the castable filter read these from GameController, not from the setup, so
    // they have to be stored before the loop starts.
    GameController::PlayerFaction = setup.playerFaction;
    GameController::acquiredSpells = setup.acquiredSpells;
    const GameFaction playerFaction = GameController::PlayerFaction;
    const GameFaction aiFaction = GameController::AIFaction();

    BattleHands hands = BattleHands::Deal(gameConfig, setup.level, playerFaction);
    Hand* playerHand = &hands.Of(playerFaction);
    Hand* aiHand = &hands.Of(aiFaction);
    BattleRules::InitializeTurnState();

    const CardSO* playerSlot = nullptr;
    const CardSO* aiSlot = nullptr;
    bool aiCardFaceUp = false;
    bool spellPanelInteractable = false;
    // Carries a cast over to the next entry into PlayerTurn, which would otherwise open the panel
    // again.
    bool closePanelOnNextPlayerTurn = false;
    std::optional<SpellType> activatedSpell;

    // Offers a spell only if the panel is open and the spell is acquired, not yet cast in this
    // battle and fitting the turn's opener.
    auto castable = [&] {
        std::vector<SpellType> spells;
        if (!spellPanelInteractable) return spells;
        for (SpellType spell : {SpellType::Defense, SpellType::Scout, SpellType::Tactics, SpellType::WarCry})
            if (BattleRules::IsAcquired(spell, GameController::acquiredSpells) &&
                std::find(battle.spellsCast.begin(), battle.spellsCast.end(), spell) == battle.spellsCast.end() &&
                BattleRules::IsSpellCastable(spell, GameController::CurrentTurnOpenedBy))
                spells.push_back(spell);
        return spells;
    };

    BattleState state = BattleState::TurnBegin;
    while (state != BattleState::Leaving)
    {
        switch (state)
        {
        case BattleState::TurnBegin:
            // Null slots are how the later states tell that a side has not played yet, so last
            // turn's cards have to go first.
            playerSlot = aiSlot = nullptr;
            aiCardFaceUp = false;
            state = BattleRules::StateForOpener(BattleRules::BeginTurn());
            break;

        case BattleState::AITurn:
        {
            const CardSO* card = BattleAI::ChooseCardToPlay(*aiHand, GameController::CurrentTurnOpenedBy, playerSlot);
            if (card == nullptr)
            {
                state = BattleState::ProceedToSummary;
                break;
            }
            aiHand->RemovePlayedCard(card);
            aiSlot = card;
            state = BattleRules::NextStateAfterCardPlayed(aiFaction, playerSlot != nullptr);
            aiCardFaceUp = BattleRules::AICardFacing(GameController::CurrentTurnOpenedBy) == Facing::Front;
            break;
        }

        case BattleState::PlayerTurn:
        {
            // The flag is used up on entry: the entry right after a cast has the panel closed, and
            // a later one opens it again.
            spellPanelInteractable = !closePanelOnNextPlayerTurn;
            closePanelOnNextPlayerTurn = false;
            AutoplayView view;
            view.hand = playerHand;
            view.opening = aiSlot == nullptr;
            // The policy gets the full definition only of a face-up card; otherwise it has just
            // the attack type set below.
            view.aiCardFaceUp = aiSlot != nullptr && aiCardFaceUp ? aiSlot : nullptr;
            if (aiSlot != nullptr) view.aiCardBack = aiSlot->attackType;
            view.castableSpells = castable();
            const AutoplayMove move = AutoplayPolicy::Decide(view);
            if (move.spell)
            {
                battle.spellsCast.push_back(*move.spell);
                spellPanelInteractable = false;
                switch (*move.spell)
                {
                case SpellType::Scout:
                    // The state stays PlayerTurn, so the next pass passes the AI's card to the
                    // policy as face up.
                    aiCardFaceUp = true;
                    break;
                case SpellType::Tactics:
                    // The AI opens at once; the panel that its turn re-opens is closed again by the cast.
                    BattleRules::ForceAIToOpenTurn();
                    closePanelOnNextPlayerTurn = true;
                    state = BattleState::AITurn;
                    continue;
                case SpellType::Defense:
                case SpellType::WarCry:
                    // Held until the next duel takes it, so it also works when the player opens
                    // and the AI has yet to answer.
                    activatedSpell = *move.spell;
                    break;
                }
                closePanelOnNextPlayerTurn = true;
                continue; // decide again in the same turn, with the panel closed
            }
            if (move.card == nullptr)
            {
                // Without a card to play the battle ends on the score reached so far.
                state = BattleState::ProceedToSummary;
                break;
            }
            playerHand->RemovePlayedCard(move.card);
            playerSlot = move.card;
            spellPanelInteractable = false;
            state = BattleRules::NextStateAfterCardPlayed(playerFaction, aiSlot != nullptr);
            break;
        }

        case BattleState::Duel:
        {
            DuelRules::Setup duel;
            duel.factions = {GameFaction::Hussites, GameFaction::Crusaders};
            // The cards must stand in the order of the factions above, Hussites first, whichever
            // side the player has.
            duel.cards = playerFaction == GameFaction::Hussites ? std::array{playerSlot, aiSlot}
                                                                : std::array{aiSlot, playerSlot};
            duel.playerFaction = playerFaction;
            duel.activatedSpell = activatedSpell;
            const DuelRules::Outcome outcome = DuelRules::Resolve(duel);
            battle.score.Increment(outcome.scoring);
            battle.duels.push_back({playerSlot, aiSlot, GameController::CurrentTurnOpenedBy.value_or(GameOperator::AI),
                                    activatedSpell, outcome.defeated, outcome.cycles});
            // Cleared after the duel is recorded, so the record keeps the spell and the next duel
            // starts without it.
            activatedSpell.reset();
            state = BattleRules::NextStateAfterDuel(playerHand->cards.size(), aiHand->cards.size());
            break;
        }

        case BattleState::ProceedToSummary:
            // A level score, such as 3 : 3, gives Both and not a side.
            battle.winner = battle.score.LeadingFaction();
            GameController::LastBattleWonByFaction = battle.winner;
            state = BattleState::Leaving;
            break;

        default:
            state = BattleState::Leaving;
            break;
        }
    }
}
