#include "flow/campaign_ui.hpp"

#include "engine/audio/audio_source.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"
#include "engine/log/log.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "engine/ui/ui_image.hpp"
#include "flow/app_controller.hpp"
#include "flow/campaign_level_select.hpp"
#include "flow/campaign_spell_select.hpp"
#include "flow/flow_assets.hpp"
#include "game/game_content.hpp"
#include "game/game_controller.hpp"
#include "input/android_back_event.hpp"
#include "portal/net/rest_api.hpp"
#include "progress/game_progress_sync_so.hpp"
#include "toolkit/music.hpp"
#include "toolkit/screen_fader.hpp"

#include <algorithm>

void CampaignUI::Awake()
{
    if (const GameContent* content = FlowAssets::Content()) gameConfig = &content->gameConfig();
    screenFader = world().FindObjectOfType<ScreenFader>(true);
    audioSource = gameObject().GetComponent<engine::AudioSource>();
    spellSelect = gameObject().GetComponentInChildren<CampaignSpellSelect>(true);
    levelSelect = gameObject().GetComponentInChildren<CampaignLevelSelect>(true);
    if (auto* back = world().FindObjectOfType<AndroidBackEvent>(true))
        backKey_ = back->onAndroidBackButtonDown.Subscribe([this] { AndroidBackButtonDown(); });
    // Both panels wait hidden until the first state is chosen.
    if (spellSelect) spellSelect->gameObject().SetActive(false);
    if (levelSelect) levelSelect->gameObject().SetActive(false);

    if (GameController::GameType == GameController::GameTypeSelection::Unset)
    {
        engine::Log::Warning(
            "Game state undefined, are you running scene directly in Editor? Overriding with simulated values.");
        GameController::ResetGameState();
        GameController::enteredBattleLevelIndex = simulatedEnteredLevel;
        GameController::reachedCampaignLevelIndex = simulatedEnteredLevel + 1;
        // Stand-alone values are for looking at the map; they must never replace a stored campaign.
        if (GameProgressSyncSO* progress = GameProgressSyncSO::Shared()) progress->SetRunningOnSimulatedValues(true);
    }
    if (screenFader) screenFader->Cover();
}

void CampaignUI::Start()
{
    spellRewardLevel_ = SpellRewardLevel();
    if (spellRewardLevel_)
    {
        // The choice is a change of its own: arriving by Continue must not keep it from being saved.
        GameController::continuedFromHome = false;
        SetState(State::SpellSelect);
    }
    if (state == State::Undef) SetState(State::LevelSelect);
}

bool CampaignUI::ShouldOpenSpellSelect() const
{
    return SpellRewardLevel().has_value();
}

std::optional<int> CampaignUI::SpellRewardLevel() const
{
    if (GameController::reachedCampaignLevelIndex == GameController::initialLevelIndex) return std::nullopt;
    if (GameController::acquiredSpells.size() >= static_cast<std::size_t>(GameController::spellCount))
        return std::nullopt;
    if (!gameConfig) return std::nullopt;
    const auto& levels = gameConfig->levelDatabase;
    const auto& done = GameController::levelsWhereSpellsAlreadyAcquired;
    auto owed = [&](int level) {
        return level >= GameController::initialLevelIndex && level < static_cast<int>(levels.size()) &&
               levels[static_cast<std::size_t>(level)]->unlocksSpell &&
               std::find(done.begin(), done.end(), level) == done.end();
    };
    // The battle just won first; then any won level whose spell was never chosen, as when the game
    // was closed on the Summary or during the choice (the win was kept, the choice was not).
    if (GameController::LastBattleWonByFaction == GameController::PlayerFaction &&
        GameController::enteredBattleLevelIndex && owed(*GameController::enteredBattleLevelIndex))
        return *GameController::enteredBattleLevelIndex;
    const int won = std::min(GameController::reachedCampaignLevelIndex, static_cast<int>(levels.size()));
    for (int level = GameController::initialLevelIndex; level < won; ++level)
        if (owed(level)) return level;
    return std::nullopt;
}

void CampaignUI::SetState(State newState)
{
    if (newState == state) return;
    if (spellSelect) spellSelect->gameObject().SetActive(newState == State::SpellSelect);
    if (levelSelect) levelSelect->gameObject().SetActive(newState == State::LevelSelect);
    state = newState;
    if (newState == State::SpellSelect)
    {
        if (screenFader) screenFader->FadeIn();
    }
    else if (newState == State::LevelSelect)
    {
        if (acquiredSpellToAnnounce_ && levelSelect) levelSelect->ShowAcquiredSpell(*acquiredSpellToAnnounce_);
        acquiredSpellToAnnounce_.reset();
        SaveCheck();
    }
}

void CampaignUI::SaveCheck()
{
    GameProgressSyncSO* progress = GameProgressSyncSO::Shared();
    bool save = false;
    if (progress)
    {
        // Simulated values block the save even when one is due.
        save = progress->ShouldSaveOnLevelSelection(Zelvor::Network::RestAPI::UserLogged) &&
               !progress->RunningOnSimulatedValues();
    }
    else
    {
        GameController::continuedFromHome = false;
    }
    if (save)
        StartSequence(SaveSequence());
    else if (screenFader)
        screenFader->FadeIn();
}

// Runs as a coroutine beside the game. It uses the progress object without a null test, which
// holds because SaveCheck starts it only after finding one.
engine::Sequence CampaignUI::SaveSequence()
{
    GameProgressSyncSO* progress = GameProgressSyncSO::Shared();
    const float duration = progress->saveVisualisationDuration;
    if (screenFader) screenFader->FadeIn(duration);
    // Set before the save begins and cleared only once both waits are over, so InTransition stays
    // true throughout.
    saving_ = true;
    progress->ShowHideSavingVisual();
    progress->SaveProgress();
    // This is the shortest time the indicator shows. With a duration of 2 seconds, a save that
    // takes 0.5 still waits the full 2, while one that takes 3 is waited for below.
    co_await engine::WaitForSeconds{duration};
    // On a slow disk the indicator stays and presses wait until the save has landed.
    if (progress->SaveInFlight()) co_await engine::WaitWhile{[progress] { return progress->SaveInFlight(); }};
    saving_ = false;
}

void CampaignUI::ProceedToLevelSelection()
{
    if (levelSelect) levelSelect->UpdateAllButtonsState();
    // The panel switch is handed to the fade-out as its callback, so the change happens behind the
    // covered screen; SetState then brings the picture back.
    if (screenFader) screenFader->FadeOut([this] { SetState(State::LevelSelect); });
}

void CampaignUI::ProceedToBattle(int levelIndex)
{
    // Without this, a second press during the fade could replace the level already chosen.
    if (InTransition()) return;
    // ShouldOpenSpellSelect reads this when the map opens again after the battle.
    GameController::enteredBattleLevelIndex = levelIndex;
    if (!screenFader) return;
    screenFader->FadeOut(CallbackPreset::LoadScene, AppController::Scenes::Battle().Name, 0.0f);
    // Uses the fader's own duration so that music and picture fade out together.
    if (Music* music = Music::instance.Get()) music->StopWithFadeOut(screenFader->duration);
}

void CampaignUI::MenuButtonDown()
{
    PlayUIClick();
    if (screenFader) screenFader->FadeOut(CallbackPreset::LoadScene, AppController::Scenes::Home().Name, 0.0f);
}

// At the start of a campaign the back key acts like the menu button and leads to Home. Once a
// further level is reached, or while a spell is being chosen, it sends the app to the background
// instead.
void CampaignUI::AndroidBackButtonDown()
{
    if (state == State::LevelSelect)
    {
        if (GameController::reachedCampaignLevelIndex == GameController::initialLevelIndex)
        {
            PlayUIClick();
            if (screenFader) screenFader->FadeOut(CallbackPreset::LoadScene, AppController::Scenes::Home().Name, 0.0f);
        }
        else
        {
            AppController::Exit();
        }
    }
    else if (state == State::SpellSelect)
    {
        AppController::Exit();
    }
}

void CampaignUI::PlayUIClick()
{
    FlowAssets::PlayUIClick(world(), audioSource.Get());
}

bool CampaignUI::InTransition() const
{
    // A fade alone is not enough: a slow save can outlast the fade-in, and saving_ covers that
    // rest.
    return saving_ || (screenFader && screenFader->TransitionInProgress());
}
