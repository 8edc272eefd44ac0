/*
 * Runs a battle as a state machine. SetGameState stores the new state and performs its entry
 * action, and some of those actions call SetGameState again, so a later state may already be
 * active when a call returns. Awake gathers configuration and references, Start deals the hands
 * and enters the first turn, and from then on CardPlayed and DuelResultedAndPlayerAcknowledged
 * move the battle forward until it leaves for the summary. Battle owns both hands, while
 * BattleRules decides the transitions and GameController carries the result to the next scene.
 */
#include "game/battle.hpp"

#include "engine/audio/audio_source.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/transform.hpp"
#include "engine/core/world.hpp"
#include "engine/log/log.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "engine/ui/ui_image.hpp"
#include "game/battle_hand.hpp"
#include "game/battle_messages.hpp"
#include "game/battlefield.hpp"
#include "game/game_content.hpp"
#include "game/hand.hpp"
#include "game/sound_database_paths.hpp"
#include "input/drag_controller.hpp"
#include "toolkit/music.hpp"
#include "toolkit/screen_fader.hpp"

#include <utility>

using GameFaction = GameController::GameFaction;
using GameOperator = GameController::GameOperator;

namespace {

// Loads each clip of the battle up front. An empty path gives an empty clip without a load
// attempt, and the fight steps keep the order of their paths.
SoundDatabaseSO LoadSounds(const SoundDatabasePaths& paths)
{
    auto clip = [](const std::string& path) {
        return path.empty() ? engine::AudioClip{} : engine::AudioClip::Load(path);
    };
    SoundDatabaseSO db;
    db.uiClick = clip(paths.uiClick);
    db.battleHustle = clip(paths.battleHustle);
    db.cardPicked = clip(paths.cardPicked);
    db.cardPlayed = clip(paths.cardPlayed);
    db.cardRevealed = clip(paths.cardRevealed);
    db.spellPlayed = clip(paths.spellPlayed);
    db.spellPurchased = clip(paths.spellPurchased);
    db.moraleBoostCardRevealed = clip(paths.moraleBoostCardRevealed);
    db.moraleNeutralCardRevealed = clip(paths.moraleNeutralCardRevealed);
    db.moraleDecreaseCardRevealed = clip(paths.moraleDecreaseCardRevealed);
    db.fightSwordsDrawn = clip(paths.fightSwordsDrawn);
    for (const std::string& step : paths.fightSteps)
        db.fightSteps.push_back(clip(step));
    db.fightEndedAsDrawGame = clip(paths.fightEndedAsDrawGame);
    db.fightEndedWithSuccess = clip(paths.fightEndedWithSuccess);
    db.fightEndedWithFailure = clip(paths.fightEndedWithFailure);
    return db;
}

// A reference that is already set wins over the search. The component type is deduced from the
// handle, so each call only names the field.
template <class T> void FindIfUnset(engine::Handle<T>& field, const engine::World& world)
{
    if (!field) field = world.FindObjectOfType<T>(true);
}

} // namespace

engine::AudioSource* Battle::AudioSource() const
{
    return audioSource.Get();
}

const LevelSO* Battle::CurrentLevel() const
{
    return gameConfig != nullptr ? BattleRules::CurrentLevel(*gameConfig) : nullptr;
}

void Battle::Awake()
{
    // A battle from the scene being left still reads until the end of its frame; it does not count.
    if (instance && instance.Get() != this && !instance->gameObject().IsBeingDestroyed())
    {
        // The destroyed object can still be reached until the end of the frame, so this flag keeps
        // Start from setting up a second battle.
        duplicate_ = true;
        world().Destroy(gameObject());
        return;
    }
    instance = this;

    if (gameConfig == nullptr)
        if (const GameContent* content = GameContent::Shared()) gameConfig = &content->gameConfig();
    // Start makes the same check, so without a configuration no hands are dealt and no state is
    // entered.
    if (gameConfig == nullptr)
    {
        engine::Log::Error("Battle has no game configuration; the battle cannot be set up");
        return;
    }
    if (gameConfig->soundDatabase != nullptr) sounds_ = LoadSounds(*gameConfig->soundDatabase);

    // Has to come before the fader is used at the end of this method.
    FindSceneReferences();
    // Must happen before Start, because dealing the hands reads the player's faction and the
    // current level.
    if (BattleRules::NeedsSimulatedValues(*gameConfig))
        BattleRules::ApplySimulatedValues(
            {simulatedGameType, simulatedLevel, simulatedFaction, simulatedAcquiredSpells});
    // Hides the scene until Start fades it in.
    if (screenFader && screenFader->overlay.HasRenderer()) screenFader->SetOverlayAlpha(ScreenFader::opaque);
}

void Battle::FindSceneReferences()
{
    const engine::World& w = world();
    FindIfUnset(battleStatusDebug, w);
    FindIfUnset(screenFader, w);
    FindIfUnset(dragController, w);
    FindIfUnset(score, w);
    FindIfUnset(battlefield, w);
    FindIfUnset(spellCast, w);
    if (!audioSource) audioSource = gameObject().GetComponent<engine::AudioSource>();
    if (!background)
        if (engine::GameObject* object = w.Find("Background"))
            background = object->GetComponent<engine::SpriteRenderer>();
    // Both hands have the same type, so a search by type cannot tell them apart; gameOperator
    // does. The first hand found for each side is kept, and any operator other than Player goes to
    // the AI field.
    for (BattleHand* hand : w.FindObjectsOfType<BattleHand>(true))
    {
        auto& field = hand->gameOperator == GameOperator::Player ? battleHandPlayer : battleHandAI;
        if (!field) field = hand;
    }
}

void Battle::Start()
{
    if (duplicate_ || gameConfig == nullptr) return;
    if (Music::instance) Music::instance->PlayMusicTrack(MusicTrack::Battle);
    // Enters the first turn before it returns, so the battle is already under way when the fade-in
    // starts.
    InitializeBattleState();
    if (screenFader && screenFader->overlay.HasRenderer()) screenFader->FadeIn();
}

void Battle::OnDestroy()
{
    // A duplicate being destroyed must not clear the reference to the battle that is running.
    if (instance.Get() == this) instance.Reset();
}

// Sets up everything a turn reads and only then enters BattleBegin, because that call runs on into
// the first turn before it returns.
void Battle::InitializeBattleState()
{
    if (gameConfig == nullptr) return;
    if (const LevelSO* level = CurrentLevel(); level != nullptr && background && !level->backgroundVisual.empty())
        background->sprite = engine::Sprite::Load(level->backgroundVisual);

    BattleHands dealt = BattleHands::Deal(*gameConfig, CurrentLevel(), GameController::PlayerFaction);
    handHussites_ = std::move(dealt.hussites);
    handCrusaders_ = std::move(dealt.crusaders);
    // The pointers refer to the two members filled above, not to `dealt`, which ends with this
    // method. With an unset faction both stay null: the hand views are not initialized and the
    // card counts read as 0.
    playerHand_ = aiHand_ = nullptr;
    if (GameController::PlayerFaction == GameFaction::Crusaders)
    {
        playerHand_ = &handCrusaders_;
        aiHand_ = &handHussites_;
    }
    else if (GameController::PlayerFaction == GameFaction::Hussites)
    {
        playerHand_ = &handHussites_;
        aiHand_ = &handCrusaders_;
    }

    if (score) score->UpdateValues(0, 0);
    if (battlefield) battlefield->Initialize();
    if (battleHandPlayer && playerHand_) battleHandPlayer->Initialize(*gameConfig, *playerHand_);
    if (battleHandAI && aiHand_) battleHandAI->Initialize(*gameConfig, *aiHand_);
    // Also drops a Tactics override left from the last turn of an earlier battle.
    BattleRules::InitializeTurnState();
    SetGameState(BattleState::BattleBegin);
}

void Battle::SetGameState(BattleState newState)
{
    engine::Log::Info(BattleMessages::SetGameState(newState));
    if (battleStatusDebug) battleStatusDebug->AppendStatusChange(newState);
    // Stored before the entry action runs, because that action may change the state again.
    // BattleBegin calls TurnBegin, which may call PlayerTurn; assigning afterwards would overwrite
    // PlayerTurn with the older states as the calls return.
    state = newState;
    switch (newState)
    {
    case BattleState::Init:
    case BattleState::Leaving:
        break;
    case BattleState::BattleBegin:
        SetGameState(BattleState::TurnBegin);
        break;
    case BattleState::TurnBegin:
        // Both slots are closed first; the entry action of the chosen turn then opens only its
        // own.
        if (IBattlefieldSlot* slot = PlayerSlot()) slot->DeactivateForCardDrop();
        if (IBattlefieldSlot* slot = AISlot()) slot->DeactivateForCardDrop();
        SetGameState(BattleRules::StateForOpener(BattleRules::BeginTurn()));
        break;
    case BattleState::AITurn:
        EnterAITurn();
        break;
    case BattleState::PlayerTurn:
        EnterPlayerTurn();
        break;
    case BattleState::Duel:
        EnterDuel();
        break;
    case BattleState::ProceedToSummary:
        EnterProceedToSummary();
        break;
    }
}

// Plays the AI's whole turn in one call: open the slot, pick a card, drop it, then place and turn
// it. Dragging is off, so the player cannot move cards meanwhile.
void Battle::EnterAITurn()
{
    SetDragging(false);
    IBattlefieldSlot* slot = AISlot();
    if (slot == nullptr || !battleHandAI) return;
    slot->ActivateForCardDrop();
    ICard* picked = battleHandAI->PickCardToPlay();
    if (picked == nullptr) return; // the hand has logged why; the turn cannot go on
    // Handles instead of raw pointers, because the drop below runs further state changes, after
    // which the card or the slot may be gone. The check after the drop depends on this.
    engine::Handle<ICard> card = picked;
    engine::Handle<IBattlefieldSlot> slotHandle = slot;
    card->RandomizeRotation();
    // Reports the drop, which enters the next state before this returns.
    slot->ParentDroppedCard(*card);
    if (!card || !slotHandle) return;
    card->ParkToPosition(slotHandle->transform().Position());
    // Which side is shown depends on who opened the turn, not on the state reached by the drop.
    card->SetVisibleVisual(BattleRules::AICardFacing(GameController::CurrentTurnOpenedBy));
}

// Gives the player the three means of acting: dragging, an open slot and the spells. The battle
// then waits until CardPlayed reports a card.
void Battle::EnterPlayerTurn()
{
    SetDragging(true);
    if (IBattlefieldSlot* slot = PlayerSlot()) slot->ActivateForCardDrop();
    if (spellCast) spellCast->ReEnableSpellCastInteractability();
}

void Battle::EnterDuel()
{
    SetDragging(false);
    // Only starts the duel. The state stays Duel until DuelResultedAndPlayerAcknowledged is
    // called.
    if (battlefield) battlefield->InitiateDuel();
}

// Fixes the winner before the scene changes, since the Summary scene reads it from GameController.
// Without a score component both values count as 0.
void Battle::EnterProceedToSummary()
{
    const ScoreValues final{score ? score->HVal() : 0, score ? score->CVal() : 0};
    GameController::LastBattleWonByFaction = final.LeadingFaction();
    if (Music::instance) Music::instance->StopWithFadeOut();
    if (screenFader && screenFader->overlay.HasRenderer())
        screenFader->FadeOut(CallbackPreset::LoadScene, std::string(summarySceneName), 0.0f);
    // Entered at once, although the fade may still be running: the Leaving state has no entry
    // action, and later acknowledgements or shortcuts are turned away by their check for it.
    SetGameState(BattleState::Leaving);
}

void Battle::CardPlayed(GameFaction factionThatDroppedCard, bool bothBattlefieldSlotsWithCardsNow)
{
    engine::Log::Info(BattleMessages::CardPlayed(factionThatDroppedCard));
    // Only the player's own card ends the spell casting. This comes before SetGameState, because
    // entering PlayerTurn enables the spells again.
    if (factionThatDroppedCard == GameController::PlayerFaction && spellCast)
        spellCast->DisableSpellCastInteractability();
    SetGameState(BattleRules::NextStateAfterCardPlayed(factionThatDroppedCard, bothBattlefieldSlotsWithCardsNow));
}

// Ends a turn after its duel: the numbers of cards left decide between another turn and the
// summary. EndAtOnce uses the same path after emptying the hands.
void Battle::DuelResultedAndPlayerAcknowledged()
{
    // After the battle has ended (a shortcut during a duel) nothing more happens.
    if (state == BattleState::ProceedToSummary || state == BattleState::Leaving) return;
    // A hand that was never assigned counts as empty.
    const std::size_t player = playerHand_ ? playerHand_->cards.size() : 0;
    const std::size_t ai = aiHand_ ? aiHand_->cards.size() : 0;
    engine::Log::Info(BattleMessages::CardsRemaining(player, ai));
    const BattleState next = BattleRules::NextStateAfterDuel(player, ai);
    if (next == BattleState::ProceedToSummary) engine::Log::Info(BattleMessages::battleFinished);
    SetGameState(next);
}

void Battle::ForceAIToOpenTurnInstadOfPlayer()
{
    // This path goes straight to AITurn without passing TurnBegin, which would otherwise close the
    // player's slot. Dragging is switched off by the AI turn itself.
    if (IBattlefieldSlot* slot = PlayerSlot()) slot->DeactivateForCardDrop();
    // Must precede the state change, because EnterAITurn reads who opened the turn to decide how
    // its card faces.
    BattleRules::ForceAIToOpenTurn();
    engine::Log::Info(BattleMessages::forcingAIToOpen);
    SetGameState(BattleState::AITurn);
}

void Battle::InstaWin()
{
    EndAtOnce(BattleRules::InstaWinScore(GameController::PlayerFaction));
}

void Battle::InstaLoose()
{
    EndAtOnce(BattleRules::InstaLooseScore(GameController::PlayerFaction));
}

// Ends the battle from any state before ProceedToSummary by emptying both hands and acknowledging
// a duel. Without a final score the current one stands.
void Battle::EndAtOnce(std::optional<std::pair<std::int32_t, std::int32_t>> finalScore)
{
    if (state == BattleState::ProceedToSummary || state == BattleState::Leaving) return;
    // A duel under way would otherwise acknowledge itself later and leave a second time.
    if (battlefield) battlefield->AbortDuel();
    SetDragging(false);
    // Clears the cards but keeps the pointers, so the acknowledgement below counts 0 and 0.
    if (playerHand_) playerHand_->cards.clear();
    if (aiHand_) aiHand_->cards.clear();
    // Must be written before the acknowledgement, because the winner is read from the score on the
    // way to the summary.
    if (finalScore && score) score->UpdateValues(finalScore->first, finalScore->second);
    DuelResultedAndPlayerAcknowledged();
}

void Battle::SetDragging(bool active)
{
    if (dragController) dragController->active = active;
}

// Null while there is no battlefield, so callers test the result before using it.
IBattlefieldSlot* Battle::PlayerSlot() const
{
    return battlefield ? battlefield->BattlefieldSlotPlayer() : nullptr;
}

IBattlefieldSlot* Battle::AISlot() const
{
    return battlefield ? battlefield->BattlefieldSlotAI() : nullptr;
}
