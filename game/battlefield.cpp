#include "game/battlefield.hpp"

#include "engine/audio/audio_source.hpp"
#include "engine/core/transform.hpp"
#include "engine/core/world.hpp"
#include "game/battle.hpp"
#include "game/duel_rules.hpp"
#include "toolkit/audio_src_extensions.hpp"
#include "toolkit/player_settings.hpp"

#include <array>

using GameFaction = GameController::GameFaction;

namespace {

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

/// The stepper's side (0 Hussites, 1 Crusaders) of a table piece's faction.
std::size_t SideOf(const DuelPreparation& duel, GameFaction faction)
{
    return duel.factions[0] == faction ? 0 : 1;
}

} // namespace

void Battlefield::Awake()
{
    engine::GameObject& self = gameObject();
    if (battlefieldSlots.empty()) battlefieldSlots = HandlesOf(self.GetComponentsInChildren<IBattlefieldSlot>(true));
    if (moraleCards.empty()) moraleCards = HandlesOf(self.GetComponentsInChildren<ICardMorale>(true));
    if (battleFieldStrengths.empty())
        battleFieldStrengths = HandlesOf(self.GetComponentsInChildren<IBattlefieldStrength>(true));
    if (!battlefieldResult) battlefieldResult = world().FindObjectOfType<IBattlefieldResult>(true);
    if (!buttonFight) buttonFight = self.FindDescendant("ButtonFight");
    if (buttonFight && !buttonFightLooks) buttonFightLooks = buttonFight->GetComponent<IFightButton>();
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

void Battlefield::InitiateDuel(const DuelPreparation& duel)
{
    fightCycles_.clear();
    resolution_.reset();
    duel_ = StartSequence(DuelSequence(duel));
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

void Battlefield::ActivateNonInstantSpell(const SpellSO& spellDef)
{
    if (spellDef.spellType != SpellType::Defense && spellDef.spellType != SpellType::WarCry) return;
    Battle* battle = CurrentBattle();
    if (battle == nullptr || !battle->CastSpell(spellDef.spellType)) return;
    if (IBattlefieldSlot* slot = BattlefieldSlotPlayer()) slot->ShowActivatedSpellIndicator(spellDef);
}

std::optional<SpellSO::SpellType> Battlefield::ActivatedSpell() const
{
    const Battle* battle = CurrentBattle();
    return battle != nullptr ? battle->Stepper().ActivatedSpell() : std::nullopt;
}

void Battlefield::ShowFightButton()
{
    if (buttonFight) buttonFight->SetActive(true);
    if (buttonFightLooks) buttonFightLooks->Show();
    duelFightButtonPressed = false;
    if (SoundDatabaseSO* sounds = Sounds(); sounds != nullptr && BattleAudio() != nullptr)
        sounds->PlayExclusive(*BattleAudio(), sounds->fightSwordsDrawn);
}

void Battlefield::HideFightButton()
{
    if (buttonFightLooks) buttonFightLooks->Hide();
    SoundDatabaseSO* sounds = Sounds();
    if (sounds != nullptr && BattleAudio() != nullptr) sounds->PlayUIClick(*BattleAudio());
    if (hustleAudio)
    {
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

engine::Sequence Battlefield::DuelSequence(DuelPreparation duel)
{
    // The scene pairs slot i, strength i and morale card i by faction; a table without them has no duel.
    if (battlefieldSlots.size() != 2 || battleFieldStrengths.size() != 2 || moraleCards.size() != 2) co_return;

    co_await engine::WaitForSeconds{stepWait / PlayerSettings::DuelSpeed()};

    for (std::size_t i = 0; i < 2; ++i)
    {
        ICard* own = battlefieldSlots[i] ? battlefieldSlots[i]->DroppedCard() : nullptr;
        ICard* other = battlefieldSlots[1 - i] ? battlefieldSlots[1 - i]->DroppedCard() : nullptr;
        if (own == nullptr || other == nullptr) co_return;
        if (battleFieldStrengths[i])
            battleFieldStrengths[i]->SetValue(duel.values.baseStrength[SideOf(duel, battlefieldSlots[i]->faction)],
                                              true, false);
        own->AnimateFrontFacingIn();
    }
    co_await engine::WaitForSeconds{stepWait / PlayerSettings::DuelSpeed()};

    const std::array<GameFaction, 2> moraleFactions{moraleCards[0] ? moraleCards[0]->faction : GameFaction::Unset,
                                                    moraleCards[1] ? moraleCards[1]->faction : GameFaction::Unset};
    std::size_t k = DuelRules::FirstMoraleIndex(moraleFactions, GameController::PlayerFaction);
    co_await engine::WaitForSeconds{stepWait / PlayerSettings::DuelSpeed()};

    for (std::int32_t pass = 0; pass < 2; ++pass, k = 1 - k)
    {
        if (ICardMorale* morale = moraleCards[k].Get())
        {
            const std::size_t side = SideOf(duel, morale->faction);
            if (DuelRules::MoraleIsGreatForPass(pass, duel.activatedSpell))
                morale->HardSetAsGreatAndShow();
            else
                morale->RandomizeAndShow(duel.values.moraleIndex[side]);
            if (battleFieldStrengths[k]) battleFieldStrengths[k]->UpdateValueWithMorale(duel.values.strength[side]);
        }
        co_await engine::WaitForSeconds{stepWait / PlayerSettings::DuelSpeed()};
    }

    ShowFightButton();
    waitingForFight_ = true;
    co_await engine::WaitUntil{[this] { return duelFightButtonPressed; }};
    waitingForFight_ = false;

    // The stepper fights the duel to its end at once; the cycles are played below.
    Battle* battle = CurrentBattle();
    if (battle == nullptr || !battle->Stepper().PressFight() || fightCycles_.empty() || !resolution_) co_return;
    const DuelResolution resolution = *resolution_;
    const std::vector<FightCycleStep> cycles = fightCycles_;

    HideFightButton();
    co_await engine::WaitForSeconds{fightCycleWait / PlayerSettings::DuelSpeed()};

    for (auto& morale : moraleCards)
        if (morale) morale->ResetAndHide(true);

    for (const FightCycleStep& step : cycles)
    {
        for (std::size_t i = 0; i < 2; ++i)
        {
            const std::size_t side =
                SideOf(duel, battleFieldStrengths[i] ? battleFieldStrengths[i]->faction : GameFaction::Unset);
            if (step.cycle.decreased[side] && battleFieldStrengths[i])
                battleFieldStrengths[i]->DecreaseByOneInFightCycle(step.strength[side]);
            if (step.cycle.fell[side])
                if (ICard* card = battlefieldSlots[i] ? battlefieldSlots[i]->DroppedCard() : nullptr)
                    card->DesaturateFrontRenderer(defeatGreying);
        }
        if (SoundDatabaseSO* sounds = Sounds(); sounds != nullptr && BattleAudio() != nullptr)
            sounds->PlayRandomFightStep(*BattleAudio());
        if (step.last) break;
        co_await engine::WaitForSeconds{fightCycleWait / PlayerSettings::DuelSpeed()};
    }

    const GameFaction defeated = resolution.defeated;
    if (battlefieldResult) battlefieldResult->ShowFightResult(defeated);
    if (Battle* scored = CurrentBattle(); scored != nullptr && scored->score)
        scored->score->Increment(resolution.score);
    if (hustleAudio) AudioSrcExtensions::StopWithFadeOut(*hustleAudio, hustleFadeOut, *this);
    duelResultAcknowledgedPressed = false;
    PlayResultSound(defeated);
    waitingForAcknowledgement_ = true;
    // The setting is read each frame, so switching it in the menu takes effect on a shown result.
    for (float shown = 0.0f; !duelResultAcknowledgedPressed; shown += world().time().deltaTime)
    {
        if (PlayerSettings::Current().fastDuels && shown >= fastResultWait) break;
        co_await engine::NextFrame{};
    }
    duelResultAcknowledgedPressed = true;
    waitingForAcknowledgement_ = false;

    if (battlefieldResult) battlefieldResult->Hide();
    for (std::size_t i = 0; i < 2; ++i)
    {
        if (battlefieldSlots[i]) battlefieldSlots[i]->DisposeCardIfPresent(true);
        if (battleFieldStrengths[i]) battleFieldStrengths[i]->ResetAndHide();
    }
    if (SoundDatabaseSO* sounds = Sounds(); sounds != nullptr && BattleAudio() != nullptr)
        sounds->PlayUIClick(*BattleAudio());
    if (Battle* acknowledged = CurrentBattle()) acknowledged->DuelResultedAndPlayerAcknowledged();
}
