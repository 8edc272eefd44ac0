/*
 * Runs the table side of a duel. Awake collects the pieces, each placed card is reported to the
 * battle, and InitiateDuel starts a coroutine that shows strengths, applies morale, fights cycle
 * by cycle and reports back once the result is acknowledged. The two buttons only raise flags,
 * which the coroutine polls between its steps. The numbers shown by the strength indicators feed
 * the fight, while DuelFight decides its course and the indicators follow it.
 */
#include "game/battlefield.hpp"

#include "engine/anim/animator.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/core/transform.hpp"
#include "engine/core/world.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "engine/tween/tween.hpp"
#include "game/battle.hpp"
#include "game/duel_rules.hpp"
#include "toolkit/audio_src_extensions.hpp"

#include <array>

using GameFaction = GameController::GameFaction;

namespace {

constexpr float buttonFade = 0.25f;
constexpr float buttonGlideDown = 0.5f;
constexpr float buttonHideScale = 1.1f;
constexpr float defeatGreying = 2.0f;
constexpr float hustleFadeOut = 0.5f;

// Looked up afresh on each use instead of being stored, so callers have to handle a null battle.
Battle* CurrentBattle()
{
    return Battle::instance.Get();
}

SoundDatabaseSO* Sounds()
{
    Battle* battle = CurrentBattle();
    return battle != nullptr ? battle->SoundDatabase() : nullptr;
}

engine::AudioSource* BattleAudio()
{
    Battle* battle = CurrentBattle();
    return battle != nullptr ? battle->audioSource.Get() : nullptr;
}

// Wraps raw pointers in handles, so that a piece destroyed later reads as empty instead of
// dangling.
template <class T> std::vector<engine::Handle<T>> HandlesOf(const std::vector<T*>& found)
{
    return {found.begin(), found.end()};
}

} // namespace

// Fills only the references left unset, so those assigned beforehand win over the lookup. The
// search for pieces includes inactive ones.
void Battlefield::Awake()
{
    engine::GameObject& self = gameObject();
    if (battlefieldSlots.empty()) battlefieldSlots = HandlesOf(self.GetComponentsInChildren<IBattlefieldSlot>(true));
    if (moraleCards.empty()) moraleCards = HandlesOf(self.GetComponentsInChildren<ICardMorale>(true));
    if (battleFieldStrengths.empty())
        battleFieldStrengths = HandlesOf(self.GetComponentsInChildren<IBattlefieldStrength>(true));
    if (!battlefieldResult) battlefieldResult = world().FindObjectOfType<IBattlefieldResult>(true);
    if (!buttonFight) buttonFight = self.FindDescendant("ButtonFight");
    if (buttonFight)
    {
        if (!buttonFightVisual) buttonFightVisual = buttonFight->GetComponentInChildren<engine::SpriteRenderer>(true);
        buttonFightAnimator_ = buttonFight->GetComponent<engine::Animator>();
        // The resting position and scale are taken here, before any tween moves the button;
        // ShowFightButton returns it to them on every duel.
        buttonFightPosition_ = buttonFight->transform().localPosition;
        buttonFightScale_ = buttonFight->transform().localScale;
    }
    if (!hustleAudio)
        if (engine::GameObject* hustle = self.FindDescendant("HustleAudio"))
            hustleAudio = hustle->GetComponent<engine::AudioSource>();
}

void Battlefield::Initialize()
{
    for (auto& morale : moraleCards)
        if (morale) morale->ResetAndHide(false);
    if (buttonFight) buttonFight->SetActive(false);
}

IBattlefieldSlot* Battlefield::FirstSlotOf(GameFaction faction) const
{
    for (const auto& slot : battlefieldSlots)
        if (slot && slot->faction == faction) return slot.Get();
    return nullptr;
}

IBattlefieldSlot* Battlefield::BattlefieldSlotPlayer() const
{
    return FirstSlotOf(GameController::PlayerFaction);
}

IBattlefieldSlot* Battlefield::BattlefieldSlotAI() const
{
    return FirstSlotOf(GameController::AIFaction());
}

// The slot must already hold its card when this is called, because whether both sides have played
// is read from the slots and not from the argument.
void Battlefield::CardDroppedInOneOfSlots(GameFaction factionThatDroppedCard)
{
    const IBattlefieldSlot* player = BattlefieldSlotPlayer();
    const IBattlefieldSlot* ai = BattlefieldSlotAI();
    const bool both =
        player != nullptr && ai != nullptr && player->DroppedCard() != nullptr && ai->DroppedCard() != nullptr;
    if (Battle* battle = CurrentBattle()) battle->CardPlayed(factionThatDroppedCard, both);
}

void Battlefield::InitiateDuel()
{
    duel_ = StartSequence(DuelSequence());
}

// The stopped coroutine never reaches the lines that lower the waiting flags, so they are lowered
// here. The cards, the indicators and the activated spell stay as they are.
void Battlefield::AbortDuel()
{
    StopSequence(duel_);
    waitingForFight_ = waitingForAcknowledgement_ = false;
}

// Only records the press; DuelSequence acts on it at its next check. A press made before the
// button is shown is dropped, since ShowFightButton clears the flag.
void Battlefield::FightButtonDown()
{
    duelFightButtonPressed = true;
}

void Battlefield::ResultAcknowledged()
{
    duelResultAcknowledgedPressed = true;
}

// Holds one spell at a time: a second call before the duel replaces the first. The spell is kept
// even when the player has no slot to show it on.
void Battlefield::ActivateNonInstantSpell(const SpellSO& spellDef)
{
    activatedSpell = spellDef.spellType;
    if (IBattlefieldSlot* slot = BattlefieldSlotPlayer()) slot->ShowActivatedSpellIndicator(spellDef);
}

void Battlefield::ResetPlayedSpell()
{
    activatedSpell.reset();
}

void Battlefield::ShowFightButton()
{
    if (buttonFight)
    {
        engine::Transform& t = buttonFight->transform();
        buttonFight->SetActive(true);
        // A tween left over from the last hide would keep changing the scale that is restored
        // next.
        engine::Tween::Kill(t);
        t.localScale = buttonFightScale_; // the last hide left it enlarged
        if (buttonFightAnimator_) buttonFightAnimator_->SetBool(fightButtonReadyAnimParam, true);
        if (buttonFightVisual)
        {
            engine::Tween::Kill(*buttonFightVisual);
            // Starts fully transparent, and 0.5 below its resting place, so that the fade and the
            // glide bring it in together over a quarter of a second.
            buttonFightVisual->color = engine::Color{1.0f, 1.0f, 1.0f, 0.0f};
            engine::Tween::Fade(*buttonFightVisual, 1.0f, buttonFade);
        }
        t.localPosition = buttonFightPosition_ - engine::Vec3{0.0f, buttonGlideDown, 0.0f};
        engine::Tween::MoveLocal(t, buttonFightPosition_, buttonFade).SetEase(engine::Ease::OutCubic);
    }
    // Clears a press left from an earlier duel; otherwise the wait that follows in DuelSequence
    // would end at once.
    duelFightButtonPressed = false;
    if (SoundDatabaseSO* sounds = Sounds(); sounds != nullptr && BattleAudio() != nullptr)
        sounds->PlayExclusive(*BattleAudio(), sounds->fightSwordsDrawn);
}

void Battlefield::HideFightButton()
{
    if (buttonFight)
    {
        // The callback runs after the tween, when the button may already be destroyed, so it
        // captures a handle and checks it. Deactivating only on completion keeps the button
        // visible while it grows and fades.
        engine::Handle<engine::GameObject> button = buttonFight;
        engine::Tween::Scale(buttonFight->transform(), buttonHideScale, buttonFade)
            .SetEase(engine::Ease::InCubic)
            .OnComplete(*this, [button] {
                if (button) button->SetActive(false);
            });
        if (buttonFightVisual) engine::Tween::Fade(*buttonFightVisual, 0.0f, buttonFade);
    }
    SoundDatabaseSO* sounds = Sounds();
    if (sounds != nullptr && BattleAudio() != nullptr) sounds->PlayUIClick(*BattleAudio());
    if (hustleAudio)
    {
        // The database clip is used only when the source has none of its own, and it then stays
        // set for later duels.
        if (hustleAudio->clip.IsEmpty() && sounds != nullptr) hustleAudio->clip = sounds->battleHustle;
        hustleAudio->Play();
    }
}

// The sound is chosen from the player's point of view: success when the AI's faction fell, failure
// when the player's did. Unset plays nothing.
void Battlefield::PlayResultSound(GameFaction defeated)
{
    SoundDatabaseSO* sounds = Sounds();
    engine::AudioSource* audio = BattleAudio();
    if (sounds == nullptr || audio == nullptr) return;
    if (defeated == GameController::AIFaction())
        sounds->Play(*audio, sounds->fightEndedWithSuccess);
    else if (defeated == GameController::PlayerFaction)
        sounds->Play(*audio, sounds->fightEndedWithFailure);
    else if (defeated == GameFaction::Both)
        sounds->Play(*audio, sounds->fightEndedAsDrawGame);
}

// Each co_await hands control back to the engine, so pieces may vanish between steps; handles are
// therefore tested again after every wait.
engine::Sequence Battlefield::DuelSequence()
{
    // The scene pairs slot i, strength i and morale card i by faction; a table without them has no duel.
    if (battlefieldSlots.size() != 2 || battleFieldStrengths.size() != 2 || moraleCards.size() != 2) co_return;

    co_await engine::WaitForSeconds{stepWait};

    for (std::size_t i = 0; i < 2; ++i)
    {
        ICard* own = battlefieldSlots[i] ? battlefieldSlots[i]->DroppedCard() : nullptr;
        ICard* other = battlefieldSlots[1 - i] ? battlefieldSlots[1 - i]->DroppedCard() : nullptr;
        if (own == nullptr || other == nullptr || own->CardDef() == nullptr || other->CardDef() == nullptr) co_return;
        // A card's strength depends on the opponent's attack type, so both cards must be present.
        // A card with melee 2 and rangedOrCavalry 4 shows 2 against a Melee card.
        if (battleFieldStrengths[i])
            battleFieldStrengths[i]->SetValue(own->CardDef()->GetStrengthAgainstAnotherUnit(*other->CardDef()), true,
                                              false);
        own->AnimateFrontFacingIn();
    }
    co_await engine::WaitForSeconds{stepWait};

    const std::array<GameFaction, 2> moraleFactions{moraleCards[0] ? moraleCards[0]->faction : GameFaction::Unset,
                                                    moraleCards[1] ? moraleCards[1]->faction : GameFaction::Unset};
    std::size_t k = DuelRules::FirstMoraleIndex(moraleFactions, GameController::PlayerFaction);
    co_await engine::WaitForSeconds{stepWait};

    // pass counts the order and k names the side. If k starts at 1, side 1 gets its morale first
    // and side 0 second.
    for (std::int32_t pass = 0; pass < 2; ++pass, k = 1 - k)
    {
        if (ICardMorale* morale = moraleCards[k].Get())
        {
            if (DuelRules::MoraleIsGreatForPass(pass, activatedSpell))
                morale->HardSetAsGreatAndShow();
            else
                morale->RandomizeAndShow();
            // Must follow the roll: Morale() is the rolled level minus one, thus -1, 0 or 1, and
            // logs an error when nothing is rolled.
            if (battleFieldStrengths[k]) battleFieldStrengths[k]->UpdateValueWithMorale(morale->Morale());
        }
        co_await engine::WaitForSeconds{stepWait};
    }

    ShowFightButton();
    waitingForFight_ = true;
    co_await engine::WaitUntil{[this] { return duelFightButtonPressed; }};
    waitingForFight_ = false;

    HideFightButton();
    co_await engine::WaitForSeconds{fightCycleWait};

    for (auto& morale : moraleCards)
        if (morale) morale->ResetAndHide(true);

    // The fight starts from the values now on the indicators, morale included. A missing indicator
    // counts as strength 0.
    std::array<GameFaction, 2> factions{};
    std::array<std::int32_t, 2> strengths{};
    for (std::size_t i = 0; i < 2; ++i)
    {
        factions[i] = battleFieldStrengths[i] ? battleFieldStrengths[i]->faction : GameFaction::Unset;
        strengths[i] = battleFieldStrengths[i] ? battleFieldStrengths[i]->Strength() : 0;
    }
    DuelFight fight(factions, strengths,
                    DuelRules::ShieldedSide(factions, GameController::PlayerFaction, activatedSpell));
    for (;;)
    {
        // Strengths 3 and 2 without a shield go to 2 and 1, then to 1 and 0: the second side falls
        // in cycle two. The indicators are lowered only where the cycle says so, which keeps a
        // shielded side's number unchanged.
        const DuelFight::Cycle cycle = fight.Step();
        for (std::size_t i = 0; i < 2; ++i)
        {
            if (cycle.decreased[i] && battleFieldStrengths[i]) battleFieldStrengths[i]->DecreaseByOneInFightCycle();
            if (cycle.fell[i])
                if (ICard* card = battlefieldSlots[i] ? battlefieldSlots[i]->DroppedCard() : nullptr)
                    card->DesaturateFrontRenderer(defeatGreying);
        }
        if (SoundDatabaseSO* sounds = Sounds(); sounds != nullptr && BattleAudio() != nullptr)
            sounds->PlayRandomFightStep(*BattleAudio());
        // Tested before the wait, so the result follows the last blow without a pause.
        if (fight.Over()) break;
        co_await engine::WaitForSeconds{fightCycleWait};
    }

    const GameFaction defeated = fight.Defeated();
    if (battlefieldResult) battlefieldResult->ShowFightResult(defeated);
    // The score is raised before the acknowledgement, so aborting the duel during that wait leaves
    // the point counted.
    if (Battle* battle = CurrentBattle(); battle != nullptr && battle->score)
        battle->score->Increment(GameController::OpposingFaction(defeated));
    if (hustleAudio) AudioSrcExtensions::StopWithFadeOut(*hustleAudio, hustleFadeOut, *this);
    // Drops presses made during the fight, so only one made after the result is shown can dismiss
    // it.
    duelResultAcknowledgedPressed = false;
    PlayResultSound(defeated);
    waitingForAcknowledgement_ = true;
    co_await engine::WaitUntil{[this] { return duelResultAcknowledgedPressed; }};
    waitingForAcknowledgement_ = false;

    if (battlefieldResult) battlefieldResult->Hide();
    for (std::size_t i = 0; i < 2; ++i)
    {
        if (battlefieldSlots[i]) battlefieldSlots[i]->DisposeCardIfPresent(true);
        if (battleFieldStrengths[i]) battleFieldStrengths[i]->ResetAndHide();
    }
    if (SoundDatabaseSO* sounds = Sounds(); sounds != nullptr && BattleAudio() != nullptr)
        sounds->PlayUIClick(*BattleAudio());
    // A spell lasts for one duel. It is cleared, and the table emptied, before the battle is told,
    // because that call lets the battle move on.
    activatedSpell.reset();
    if (Battle* battle = CurrentBattle()) battle->DuelResultedAndPlayerAcknowledged();
}
