#include "flow/summary.hpp"

#include "engine/audio/audio_source.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"
#include "engine/log/format.hpp"
#include "engine/log/log.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/ui_image.hpp"
#include "engine/ui/ui_text.hpp"
#include "flow/app_controller.hpp"
#include "flow/flow_assets.hpp"
#include "game/game_content.hpp"
#include "input/android_back_event.hpp"
#include "portal/net/rest_api.hpp"
#include "progress/game_progress_sync_so.hpp"
#include "toolkit/music.hpp"
#include "toolkit/screen_fader.hpp"
#include "toolkit/visual_database_so.hpp"

namespace {

using Faction = GameController::GameFaction;
using GameType = GameController::GameTypeSelection;

engine::Handle<engine::GameObject> Named(const engine::GameObject& root, const char* name)
{
    return root.FindDescendant(name);
}

// A missing object gives an empty handle, so callers test the handle once instead of the object
// and its component separately.
template <class T> engine::Handle<T> NamedComponent(const engine::GameObject& root, const char* name)
{
    engine::GameObject* object = root.FindDescendant(name);
    return object ? engine::Handle<T>(object->GetComponent<T>()) : engine::Handle<T>();
}

// Accepts an unset handle, which lets the layout code switch objects without checking that each
// one was found.
void SetShown(const engine::Handle<engine::GameObject>& object, bool shown)
{
    if (object) object->SetActive(shown);
}

} // namespace

void Summary::Awake()
{
    if (const GameContent* content = FlowAssets::Content()) gameConfig = &content->gameConfig();
    screenFader = world().FindObjectOfType<ScreenFader>(true);
    audioSource = gameObject().GetComponent<engine::AudioSource>();
    const engine::GameObject& root = gameObject();
    if (!background) background = NamedComponent<engine::UiImage>(root, "Background");
    if (!factionVisual) factionVisual = NamedComponent<engine::UiImage>(root, "FactionVisual");
    if (!headline) headline = NamedComponent<engine::UiText>(root, "Headline");
    if (!scorePlate) scorePlate = Named(root, "Score");
    if (!scoreText) scoreText = NamedComponent<engine::UiText>(root, "ScoreText");
    if (!duelsText) duelsText = NamedComponent<engine::UiText>(root, "DuelsText");
    if (!skirmishUISet) skirmishUISet = Named(root, "SkirmishUISet");
    if (!campaignUISet) campaignUISet = Named(root, "CampaignUISet");
    if (!campaignReplayButton) campaignReplayButton = Named(root, "CampaignReplayButton");
    if (!campaignContinueButton) campaignContinueButton = Named(root, "CampaignContinueButton");
    if (!campaignContiSingleButtonPosAnchor)
        campaignContiSingleButtonPosAnchor = Named(root, "CampaignContiSingleButtonPosAnchor");
    if (!campaignWonUISet) campaignWonUISet = Named(root, "CampaignWonUISet");
    if (auto* back = world().FindObjectOfType<AndroidBackEvent>(true))
        backKey_ = back->onAndroidBackButtonDown.Subscribe([this] { AndroidBackButtonDown(); });
    if (screenFader) screenFader->Cover();
}

void Summary::Start()
{
    if (GameController::PlayerFaction == Faction::Unset)
    {
        engine::Log::Warning("Player Faction undefined, are you running scene directly in Editor? Overriding with "
                             "simulated values.");
        GameController::ResetGameState();
        GameController::GameType = simulatedGameType;
        GameController::PlayerFaction = simulatedFaction;
        GameController::LastBattleWonByFaction = simulatedLastBattleWinner;
        GameController::enteredBattleLevelIndex = simulatedEnteredBattleLevelIndex;
        // Stand-in values are for looking at the scene; going on to the map must not save them over
        // a stored campaign.
        if (GameProgressSyncSO* progress = GameProgressSyncSO::Shared()) progress->SetRunningOnSimulatedValues(true);
    }
    RecordBattleResult();
    SaveCampaignWin();

    const VisualDatabaseSO* visuals = FlowAssets::Visuals(world());
    if (factionVisual)
    {
        engine::Sprite emblem;
        if (visuals && GameController::PlayerFaction == Faction::Crusaders) emblem = visuals->factionCrusadersVisual;
        if (visuals && GameController::PlayerFaction == Faction::Hussites) emblem = visuals->factionHussitesVisual;
        factionVisual->sprite = emblem;
        factionVisual->SetEnabled(emblem.IsValid());
    }
    if (Music* music = Music::instance.Get())
        music->PlayMusicTrack(PlayerWon() ? MusicTrack::SummarySuccess : MusicTrack::SummaryFailure);
    InitializeSceneLayoutAndComponents();
    if (screenFader) screenFader->FadeIn();
}

bool Summary::PlayerWon() const
{
    return GameController::LastBattleWonByFaction == GameController::PlayerFaction;
}

// Passes a won level on to GameController. Skirmishes, defeats and draws leave the progress
// untouched.
void Summary::RecordBattleResult()
{
    if (GameController::GameType == GameType::Skirmish || !PlayerWon()) return;
    // The index is optional and the test asks only whether one is set, so level index 0 is
    // recorded like any other.
    if (!gameConfig || !GameController::enteredBattleLevelIndex) return;
    // The second argument is the number of levels in the database, not the last index: 10 levels
    // pass 10.
    GameController::CampaignLevelWon(*GameController::enteredBattleLevelIndex,
                                     static_cast<std::int32_t>(gameConfig->levelDatabase.size()));
}

void Summary::SaveCampaignWin()
{
    // Kept now, not when the map next shows its levels: a game closed on this screen or during
    // the spell choice must not lose the win (the map offers the untaken spell on its next visit).
    if (GameController::GameType != GameType::Campaign || !PlayerWon()) return;
    GameProgressSyncSO* progress = GameProgressSyncSO::Shared();
    if (!progress || !progress->ShouldSaveChangedProgress(Zelvor::Network::RestAPI::UserLogged)) return;
    progress->ShowHideSavingVisual();
    progress->SaveProgress();
}

namespace {
// Picks one of two VisualDatabaseSO members through member pointers, so each background getter
// only names its pair. Both parameters have the same type: swapping them compiles but shows the
// wrong side's picture. Any faction other than Crusaders gets the Hussites picture, and missing
// visuals give an empty sprite.
engine::Sprite ByFaction(const VisualDatabaseSO* visuals, engine::Sprite VisualDatabaseSO::*hussites,
                         engine::Sprite VisualDatabaseSO::*crusaders)
{
    if (!visuals) return {};
    return GameController::PlayerFaction == Faction::Crusaders ? visuals->*crusaders : visuals->*hussites;
}
} // namespace

engine::Sprite Summary::BgPlayerLost() const
{
    return ByFaction(FlowAssets::Visuals(world()), &VisualDatabaseSO::bgPlayerLostHussites,
                     &VisualDatabaseSO::bgPlayerLostCrusaders);
}

engine::Sprite Summary::BgPlayerWon() const
{
    return ByFaction(FlowAssets::Visuals(world()), &VisualDatabaseSO::bgPlayerWonHussites,
                     &VisualDatabaseSO::bgPlayerWonCrusaders);
}

engine::Sprite Summary::BgPlayerWonCampaign() const
{
    return ByFaction(FlowAssets::Visuals(world()), &VisualDatabaseSO::bgPlayerWonCampaignHussites,
                     &VisualDatabaseSO::bgPlayerWonCampaignCrusaders);
}

engine::Sprite Summary::BgDrawGame() const
{
    return ByFaction(FlowAssets::Visuals(world()), &VisualDatabaseSO::bgDrawGameHussites,
                     &VisualDatabaseSO::bgDrawGameCrusaders);
}

void Summary::InitializeSceneLayoutAndComponents()
{
    const Faction winner = GameController::LastBattleWonByFaction;
    engine::Log::Info("GameController.LastBattleWonByFaction = " + ToText(winner));
    const bool skirmish = GameController::GameType == GameType::Skirmish;
    const bool campaign = GameController::GameType == GameType::Campaign;
    const bool finished = GameController::campaignFinished;

    engine::Sprite picture;
    std::string title;
    if (winner == GameController::PlayerFaction)
    {
        const bool wonCampaign = !skirmish && finished;
        picture = wonCampaign ? BgPlayerWonCampaign() : BgPlayerWon();
        title = wonCampaign ? headlines.playerWonCampaign : headlines.playerWon;
    }
    else if (winner == GameController::AIFaction())
    {
        picture = BgPlayerLost();
        title = headlines.playerLost;
    }
    else if (winner == Faction::Both)
    {
        picture = BgDrawGame();
        title = headlines.drawGame;
    }
    if (background && picture.IsValid()) background->sprite = picture;
    if (headline) headline->text = title;
    ShowScore();

    SetShown(skirmishUISet, skirmish);
    SetShown(campaignUISet, campaign && !finished);
    SetShown(campaignWonUISet, campaign && finished);
    if (skirmish) return;
    if (PlayerWon())
    {
        SetShown(campaignReplayButton, false);
        if (campaignContinueButton && campaignContiSingleButtonPosAnchor)
        {
            auto& anchor = engine::RectTransform::Of(*campaignContiSingleButtonPosAnchor);
            auto& button = engine::RectTransform::Of(*campaignContinueButton);
            button.Set(anchor.anchorMin(), anchor.anchorMax(), anchor.pivot(), anchor.anchoredPosition(),
                       button.sizeDelta());
        }
    }
    else
    {
        SetShown(campaignReplayButton, true);
    }
}

void Summary::ShowScore()
{
    const auto& score = GameController::LastBattleScore;
    SetShown(scorePlate, score.has_value());
    if (!score) return;
    const bool crusader = GameController::PlayerFaction == Faction::Crusaders;
    const int player = crusader ? score->crusaders : score->hussites;
    const int opponent = crusader ? score->hussites : score->crusaders;
    if (scoreText) scoreText->text = engine::Format(scoreFormat, player, opponent);
    if (duelsText) duelsText->text = engine::Format(duelsFormat, player, opponent);
}

void Summary::PlayUIClick()
{
    FlowAssets::PlayUIClick(world(), audioSource.Get());
}

// Leaves for the Home scene. The reset drops the finished game's values, so nothing after it in
// this method may depend on them. The back key takes this path too.
void Summary::MenuButtonDown()
{
    PlayUIClick();
    if (Music* music = Music::instance.Get()) music->StopWithFadeOut();
    GameController::ResetGameState();
    if (screenFader) screenFader->FadeOut(CallbackPreset::LoadScene, AppController::Scenes::Home().Name, 0.0f);
}

// Does not reset GameController, unlike the way to the menu, so faction and level index are still
// set when the Battle scene loads.
void Summary::ReplayLevelButtonDown()
{
    PlayUIClick();
    if (screenFader) screenFader->FadeOut(CallbackPreset::LoadScene, AppController::Scenes::Battle().Name, 0.0f);
}

void Summary::ContinueToCampaignMapButtonDown()
{
    PlayUIClick();
    if (screenFader) screenFader->FadeOut(CallbackPreset::LoadScene, AppController::Scenes::Campaign().Name, 0.0f);
}

void Summary::AndroidBackButtonDown()
{
    // As on Home: the menu button's reset under a running fade-out would leave the next scene on
    // stand-in values.
    if (screenFader && screenFader->TransitionInProgress()) return;
    switch (GameController::GameType)
    {
    case GameType::Skirmish:
        MenuButtonDown();
        break;
    case GameType::Campaign:
        if (GameController::campaignFinished)
            MenuButtonDown();
        else
            AppController::Exit();
        break;
    case GameType::Unset:
        break;
    }
}

// Maps the handler's name to a method and returns false for an unknown name, without playing a
// click. The comparison is exact, so the text must match the method name letter for letter.
bool Summary::HandleButton(const std::string& handler)
{
    if (handler == "MenuButtonDown")
        MenuButtonDown();
    else if (handler == "ReplayLevelButtonDown")
        ReplayLevelButtonDown();
    else if (handler == "ContinueToCampaignMapButtonDown")
        ContinueToCampaignMapButtonDown();
    else
        return false;
    return true;
}

// Answers without running anything. The names repeat those in HandleButton, so a new handler has
// to be added in both places.
bool Summary::HasButtonHandler(const std::string& handler) const
{
    return handler == "MenuButtonDown" || handler == "ReplayLevelButtonDown" ||
           handler == "ContinueToCampaignMapButtonDown";
}
