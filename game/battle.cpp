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
        duplicate_ = true;
        world().Destroy(gameObject());
        return;
    }
    instance = this;

    if (gameConfig == nullptr)
        if (const GameContent* content = GameContent::Shared()) gameConfig = &content->gameConfig();
    if (gameConfig == nullptr)
    {
        engine::Log::Error("Battle has no game configuration; the battle cannot be set up");
        return;
    }
    if (gameConfig->soundDatabase != nullptr) sounds_ = LoadSounds(*gameConfig->soundDatabase);

    FindSceneReferences();
    if (BattleRules::NeedsSimulatedValues(*gameConfig))
        BattleRules::ApplySimulatedValues(
            {simulatedGameType, simulatedLevel, simulatedFaction, simulatedAcquiredSpells});
    if (screenFader) screenFader->Cover();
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
    DealAndLayOut();
    if (screenFader && screenFader->overlay.HasRenderer()) screenFader->FadeIn();
    openingPending_ = true;
}

bool Battle::TableVisible() const
{
    if (!screenFader || !screenFader->overlay.HasRenderer()) return true;
    return !screenFader->overlay.Enabled() || screenFader->overlay.Color().a <= 0.0f;
}

void Battle::Update()
{
    // Only the time of the opening moves: the draws and log lines stay in their order.
    if (!openingPending_ || !TableVisible()) return;
    openingPending_ = false;
    stepper_.Start();
}

void Battle::OnDestroy()
{
    // A duplicate being destroyed must not clear the reference to the battle that is running.
    if (instance.Get() == this) instance.Reset();
}

void Battle::InitializeBattleState()
{
    if (gameConfig == nullptr) return;
    DealAndLayOut();
    openingPending_ = false;
    stepper_.Start();
}

void Battle::DealAndLayOut()
{
    if (const LevelSO* level = CurrentLevel(); level != nullptr && background && !level->backgroundVisual.empty())
        background->sprite = engine::Sprite::Load(level->backgroundVisual);

    stepper_.Deal(*gameConfig, CurrentLevel());
    if (score) score->UpdateValues(0, 0);
    if (battlefield) battlefield->Initialize();
    if (battleHandPlayer && PlayerHand()) battleHandPlayer->Initialize(*gameConfig, *PlayerHand());
    if (battleHandAI && AIHand()) battleHandAI->Initialize(*gameConfig, *AIHand());
}

void Battle::SetGameState(BattleState newState)
{
    engine::Log::Info(BattleMessages::SetGameState(newState));
    if (battleStatusDebug) battleStatusDebug->AppendStatusChange(newState);
    state = newState;
    switch (newState)
    {
    case BattleState::Init:
    case BattleState::BattleBegin:
    case BattleState::Leaving:
        break;
    case BattleState::TurnBegin:
        if (IBattlefieldSlot* slot = PlayerSlot()) slot->DeactivateForCardDrop();
        if (IBattlefieldSlot* slot = AISlot()) slot->DeactivateForCardDrop();
        break;
    case BattleState::AITurn:
        SetDragging(false);
        if (IBattlefieldSlot* slot = AISlot()) slot->ActivateForCardDrop();
        break;
    case BattleState::PlayerTurn:
        EnterPlayerTurn();
        break;
    case BattleState::Duel:
        SetDragging(false);
        break;
    case BattleState::ProceedToSummary:
        EnterProceedToSummary();
        break;
    }
}

void Battle::ComputerCardChosen(const CardSO& cardDef, Facing facing)
{
    IBattlefieldSlot* slot = AISlot();
    if (slot == nullptr || !battleHandAI) return;
    ICard* picked = battleHandAI->PickCardToPlay(cardDef);
    if (picked == nullptr) return; // the hand has logged why; the turn cannot go on
    engine::Handle<ICard> card = picked;
    engine::Handle<IBattlefieldSlot> slotHandle = slot;
    card->RandomizeRotation();
    // Reports the drop, which enters the next state before this returns.
    slot->ParentDroppedCard(*card);
    if (!card || !slotHandle) return;
    card->ParkToPosition(slotHandle->transform().Position());
    card->SetVisibleVisual(facing);
}

// Gives the player the three means of acting: dragging, an open slot and the spells. The battle
// then waits until CardPlayed reports a card.
void Battle::EnterPlayerTurn()
{
    SetDragging(true);
    if (IBattlefieldSlot* slot = PlayerSlot()) slot->ActivateForCardDrop();
    if (spellCast) spellCast->ReEnableSpellCastInteractability();
}

void Battle::EnterProceedToSummary()
{
    // The Summary tells the final score.
    const ScoreValues final = stepper_.Score();
    GameController::LastBattleScore = GameController::BattleScore{final.HVal, final.CVal};
    if (Music::instance) Music::instance->StopWithFadeOut();
    if (screenFader && screenFader->overlay.HasRenderer())
        screenFader->FadeOut(CallbackPreset::LoadScene, std::string(summarySceneName), 0.0f);
}

void Battle::CardPlayed(GameFaction factionThatDroppedCard, bool bothBattlefieldSlotsWithCardsNow)
{
    (void)bothBattlefieldSlotsWithCardsNow; // the stepper knows both slots
    IBattlefieldSlot* slot = factionThatDroppedCard == GameController::PlayerFaction ? PlayerSlot() : AISlot();
    const ICard* card = slot != nullptr ? slot->DroppedCard() : nullptr;
    if (card == nullptr || card->CardDef() == nullptr || !stepper_.PlaceCard(factionThatDroppedCard, *card->CardDef()))
        engine::Log::Error(BattleMessages::CardRefused(factionThatDroppedCard, ToText(state)));
}

void Battle::CardPlaced(GameFaction faction, const CardSO&)
{
    engine::Log::Info(BattleMessages::CardPlayed(faction));
    if (faction == GameController::PlayerFaction && spellCast) spellCast->DisableSpellCastInteractability();
}

void Battle::DuelPrepared(const DuelPreparation& duel)
{
    if (battlefield) battlefield->InitiateDuel(duel);
}

void Battle::FightCycle(const FightCycleStep& step)
{
    if (battlefield) battlefield->TakeFightCycle(step);
}

void Battle::DuelResolved(const DuelResolution& duel)
{
    if (battlefield) battlefield->TakeResolution(duel);
}

void Battle::DuelResultedAndPlayerAcknowledged()
{
    // After the battle has ended (a shortcut during a duel) nothing more happens.
    stepper_.AcknowledgeResult();
}

void Battle::ResultAcknowledged(std::size_t playerCards, std::size_t aiCards)
{
    engine::Log::Info(BattleMessages::CardsRemaining(playerCards, aiCards));
}

void Battle::BattleEnded(GameFaction, ScoreValues)
{
    engine::Log::Info(BattleMessages::battleFinished);
}

bool Battle::CastSpell(SpellSO::SpellType spell)
{
    return stepper_.CastSpell(spell);
}

void Battle::ForceAIToOpenTurnInstadOfPlayer()
{
    if (!stepper_.CastSpell(SpellSO::SpellType::Tactics))
        engine::Log::Error(BattleMessages::SpellRefused(SpellSO::SpellType::Tactics, ToText(state)));
}

void Battle::TurnOpeningForced()
{
    if (IBattlefieldSlot* slot = PlayerSlot()) slot->DeactivateForCardDrop();
    engine::Log::Info(BattleMessages::forcingAIToOpen);
}

void Battle::InstaWin()
{
    EndAtOnce(BattleRules::InstaWinScore(GameController::PlayerFaction));
}

void Battle::InstaLoose()
{
    EndAtOnce(BattleRules::InstaLooseScore(GameController::PlayerFaction));
}

void Battle::EndAtOnce(std::optional<std::pair<std::int32_t, std::int32_t>> finalScore)
{
    if (stepper_.Ended() || stepper_.State() == BattleState::Init) return;
    // A duel under way would otherwise acknowledge itself later and leave a second time.
    if (battlefield) battlefield->AbortDuel();
    SetDragging(false);
    if (finalScore && score) score->UpdateValues(finalScore->first, finalScore->second);
    stepper_.EndAtOnce(finalScore);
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
