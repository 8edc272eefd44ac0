#include "flow/home_ui.hpp"

#include "engine/audio/audio_source.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "engine/ui/ui_image.hpp"
#include "flow/app_controller.hpp"
#include "flow/flow_assets.hpp"
#include "flow/home_faction_select.hpp"
#include "flow/home_main_menu.hpp"
#include "flow/home_tutorial.hpp"
#include "game/game_content.hpp"
#include "game/game_controller.hpp"
#include "input/android_back_event.hpp"
#include "progress/game_progress_sync_so.hpp"
#include "toolkit/music.hpp"
#include "toolkit/screen_fader.hpp"

void HomeUI::Awake()
{
    if (const GameContent* content = FlowAssets::Content()) gameConfig = &content->gameConfig();
    screenFader = world().FindObjectOfType<ScreenFader>(true);
    audioSource = gameObject().GetComponent<engine::AudioSource>();
    mainMenu = gameObject().GetComponentInChildren<HomeMainMenu>(true);
    factionSelect = gameObject().GetComponentInChildren<HomeFactionSelect>(true);
    tutorial = gameObject().GetComponentInChildren<HomeTutorial>(true);
    if (auto* back = world().FindObjectOfType<AndroidBackEvent>(true))
        backKey_ = back->onAndroidBackButtonDown.Subscribe([this] { AndroidBackButtonDown(); });

    SetState(State::MainMenu);
    GameController::ResetGameState();
    // Covered from the first frame, in the colour the fade-in will start from.
    firstVisit_ = GameController::FirstTimeInHomeScene();
    if (screenFader) screenFader->Cover(firstVisit_ ? ScreenFader::White() : screenFader->defaultFadeColor);
}

void HomeUI::Start()
{
    if (firstVisit_)
    {
        if (GameProgressSyncSO* progress = GameProgressSyncSO::Shared()) progress->Initialize();
        if (screenFader) screenFader->FadeInFromWhite();
    }
    else if (screenFader)
    {
        screenFader->FadeIn();
    }
    if (Music* music = Music::instance.Get()) music->PlayMusicTrack(MusicTrack::Home);
}

void HomeUI::SetState(State newState)
{
    // Asking for the current state again does nothing: the panels are not reactivated and the game
    // type is not cleared a second time.
    if (newState == state) return;
    if (mainMenu) mainMenu->gameObject().SetActive(newState == State::MainMenu);
    if (factionSelect) factionSelect->gameObject().SetActive(newState == State::FactionSelect);
    if (tutorial) tutorial->gameObject().SetActive(newState == State::Tutorial);
    state = newState;
    // Going back to the menu drops a game type picked earlier, for example when back is pressed in
    // the faction selection.
    if (newState == State::MainMenu) GameController::GameType = GameController::GameTypeSelection::Unset;
}

void HomeUI::ProceedToBattle(int levelIndex)
{
    // Static, so it outlives this scene; the Summary scene reads it to record which level was won.
    GameController::enteredBattleLevelIndex = levelIndex;
    if (!screenFader) return;
    screenFader->FadeOut(CallbackPreset::LoadScene, AppController::Scenes::Battle().Name, 0.0f);
    // Uses the screen fade's duration so that sound and picture fade over the same time.
    if (Music* music = Music::instance.Get()) music->StopWithFadeOut(screenFader->duration);
}

void HomeUI::ProceedToLevelSelection()
{
    if (screenFader) screenFader->FadeOut(CallbackPreset::LoadScene, AppController::Scenes::Campaign().Name, 0.0f);
}

void HomeUI::AndroidBackButtonDown()
{
    // A fade-out carries the chosen game to the next scene; stepping the menu back under it would
    // clear the game type (and the faction) that scene is about to use.
    if (screenFader && screenFader->TransitionInProgress()) return;
    switch (state)
    {
    case State::FactionSelect:
    case State::Tutorial:
        PlayUIClick();
        SetState(State::MainMenu);
        break;
    case State::MainMenu:
        // The confirmation of a new campaign is a step inside the menu: back closes it first.
        if (mainMenu && mainMenu->ConfirmationShown())
        {
            PlayUIClick();
            mainMenu->CancelNewCampaign();
            break;
        }
        AppController::Exit();
        break;
    case State::Undef:
        break;
    }
}

void HomeUI::PlayUIClick()
{
    FlowAssets::PlayUIClick(world(), audioSource.Get());
}
