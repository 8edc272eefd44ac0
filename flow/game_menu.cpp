#include "flow/game_menu.hpp"

#include "engine/audio/audio_source.hpp"
#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"
#include "engine/input/input.hpp"
#include "engine/log/format.hpp"
#include "engine/log/log.hpp"
#include "engine/platform/platform_info.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "engine/scene/object_builder.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/ui_image.hpp"
#include "engine/ui/ui_text.hpp"
#include "flow/app_controller.hpp"
#include "flow/flow_assets.hpp"
#include "flow/game_scenes.hpp"
#include "flow/settings_panel.hpp"
#include "game/game_controller.hpp"
#include "input/drag_controller.hpp"
#include "portal/shell/settings/settings.hpp"
#include "toolkit/back_key_stack.hpp"
#include "toolkit/music.hpp"
#include "toolkit/player_settings.hpp"
#include "toolkit/screen_fader.hpp"

namespace {

constexpr const char* kMenuFile = "scenes/game_menu.json";
constexpr const char* kStartupScene = "0 Startup";

void SetShown(const engine::Handle<engine::GameObject>& object, bool shown)
{
    if (object) object->SetActive(shown);
}

bool OnTheDesktop()
{
    return engine::PlatformInfo::BuiltKind() == engine::PlatformKind::Desktop;
}

// In Home the portal overlay has its own button with the player's avatar; the login sits there.
bool OverlayInHome()
{
    return Zelvor::Settings::Settings::UsedOnThisPlatform() && Zelvor::Settings::Settings::instance.Get() != nullptr;
}

} // namespace

void GameMenu::AddTo(engine::World& world)
{
    if (GameMenu* existing = instance.Get(); existing && !existing->gameObject().IsBeingDestroyed()) return;
    // A scene that does not build the flow's own scenes (the battle started alone) lacks their types.
    RegisterFlowComponents(world);
    if (!engine::BuildScene(world, kMenuFile).Ok()) engine::Log::Error("The game menu could not be built");
}

void GameMenu::Open()
{
    engine::Engine* engine = engine::Engine::CurrentOrNull();
    if (!instance.Get() && engine) AddTo(engine->world());
    if (GameMenu* menu = instance.Get()) menu->Show();
}

bool GameMenu::IsOpen()
{
    const GameMenu* menu = instance.Get();
    return menu && menu->Shown();
}

void GameMenu::Awake()
{
    if (GameMenu* existing = instance.Get(); existing && existing != this && !existing->gameObject().IsBeingDestroyed())
    {
        world().Destroy(gameObject());
        return;
    }
    instance = this;
    world().MarkPersistent(gameObject());
    audioSource_ = gameObject().GetComponent<engine::AudioSource>();
    const engine::GameObject& root = gameObject();
    panel_ = root.FindDescendant("Panel");
    if (panel_) plate_ = panel_->FindDescendant("Plate");
    question_ = root.FindDescendant("SurrenderQuestion");
    cornerButton_ = root.FindDescendant("CornerButton");
    for (const char* name : {"ContinueEntry", "SettingsEntry", "HomeEntry", "LoginEntry", "QuitEntry"})
        entries_.emplace_back(name, root.FindDescendant(name));
    // The plate names the build, so a player's report says which one it was.
    if (plate_)
        if (engine::GameObject* version = plate_->FindDescendant("Version"))
            if (auto* text = version->GetComponent<engine::UiText>())
                text->text = engine::Format(text->text, std::string_view(CHALICE_VERSION));
    if (!panel_ || !plate_ || !question_ || !cornerButton_)
        engine::Log::Error("The game menu's layout lacks its Panel, Panel/Plate, SurrenderQuestion or CornerButton");
    SetShown(panel_, false);
    SetShown(question_, false);
    // Hidden here too: the settings panel's component may wake after this one.
    SetShown(root.FindDescendant("SettingsPanel"), false);
    if (engine::Engine* engine = engine::Engine::CurrentOrNull())
        sceneLoads_ =
            engine->scenes().loaded.Subscribe([this](const std::string& scene, int) { OnSceneLoaded(scene); });
    ShowCornerButton();
}

void GameMenu::OnDestroy()
{
    BackKeyStack::Remove(this);
    if (frozen_) Thaw();
    if (instance.Get() == this) instance = {};
}

void GameMenu::OnSceneLoaded(const std::string& /*scene*/)
{
    // A scene change closes the menu: whatever it was opened over is gone.
    if (Shown() || QuestionShown()) Close();
    frozenDrags_.clear();
    ShowCornerButton();
}

std::string GameMenu::ActiveScene() const
{
    engine::Engine* engine = engine::Engine::CurrentOrNull();
    return engine ? engine->scenes().ActiveSceneName() : std::string();
}

void GameMenu::ShowCornerButton()
{
    const std::string scene = ActiveScene();
    const bool home = scene == AppController::Scenes::Home().Name;
    SetShown(cornerButton_, !Shown() && scene != kStartupScene && !(home && OverlayInHome()));
}

bool GameMenu::Shown() const
{
    return (panel_ && panel_->ActiveSelf()) || SettingsShown();
}

bool GameMenu::SettingsShown() const
{
    const SettingsPanel* settings = gameObject().GetComponent<SettingsPanel>();
    return settings && settings->Shown();
}

void GameMenu::OpenSettings()
{
    SetShown(panel_, false);
    if (SettingsPanel* settings = gameObject().GetComponent<SettingsPanel>()) settings->Show();
    engine::Log::Info("Game menu: settings");
}

void GameMenu::CloseSettings()
{
    if (SettingsPanel* settings = gameObject().GetComponent<SettingsPanel>()) settings->Hide();
    SetShown(panel_, true);
}

void GameMenu::Update()
{
    const engine::Input* input = engine::Input::Current();
    if (input == nullptr) return;
    const bool altEnter = input->KeyHeld(engine::Key::Alt) && input->KeyWentDown(engine::Key::Enter);
    if (!input->KeyWentDown(engine::Key::F11) && !altEnter) return;
    PlayerSettingsValues v = PlayerSettings::Current();
    v.fullscreen = !v.fullscreen;
    PlayerSettings::Set(v);
}

bool GameMenu::QuestionShown() const
{
    return question_ && question_->ActiveSelf();
}

void GameMenu::LayOutEntries()
{
    const std::string scene = ActiveScene();
    const bool home = scene == AppController::Scenes::Home().Name;
    float fromTop = firstEntryFromTop;
    for (auto& [name, entry] : entries_)
    {
        bool shown = true;
        if (name == "HomeEntry") shown = !home;
        if (name == "LoginEntry") shown = home && OverlayInHome();
        if (name == "QuitEntry") shown = OnTheDesktop();
        SetShown(entry, shown);
        if (!shown || !entry) continue;
        engine::RectTransform& rect = engine::RectTransform::Of(*entry);
        rect.SetAnchoredPosition({rect.anchoredPosition().x, -fromTop});
        fromTop += entrySpacing;
    }
    if (!plate_) return;
    engine::RectTransform& plate = engine::RectTransform::Of(*plate_);
    plate.SetSizeDelta({plate.sizeDelta().x, fromTop - entrySpacing + plateBottomMargin});
}

void GameMenu::Show()
{
    if (Shown()) return;
    SetShown(panel_, true);
    LayOutEntries();
    SetShown(question_, false);
    SetShown(cornerButton_, false);
    BackKeyStack::Push(this, [this] {
        if (QuestionShown())
            CloseQuestion();
        else if (SettingsShown())
            CloseSettings();
        else
            Close();
    });
    Freeze();
    engine::Log::Info("Game menu opened");
}

void GameMenu::Close()
{
    SetShown(panel_, false);
    if (SettingsPanel* settings = gameObject().GetComponent<SettingsPanel>()) settings->Hide();
    SetShown(question_, false);
    BackKeyStack::Remove(this);
    Thaw();
    ShowCornerButton();
}

// The scene below stands still: its waits and tweens run on game time, and its cards are dragged
// by their controllers, which would otherwise take presses the menu's buttons are meant for.
void GameMenu::Freeze()
{
    if (frozen_) return;
    frozen_ = true;
    if (engine::Engine* engine = engine::Engine::CurrentOrNull())
    {
        timeScaleBefore_ = engine->time().timeScale;
        engine->time().timeScale = 0.0f;
    }
    frozenDrags_.clear();
    for (DragController* drag : world().FindObjectsOfType<DragController>())
        if (drag->enabled())
        {
            drag->SetEnabled(false);
            frozenDrags_.emplace_back(drag);
        }
}

void GameMenu::Thaw()
{
    if (!frozen_) return;
    frozen_ = false;
    if (engine::Engine* engine = engine::Engine::CurrentOrNull()) engine->time().timeScale = timeScaleBefore_;
    for (auto& drag : frozenDrags_)
        if (engine::Component* c = drag.Get()) c->SetEnabled(true);
    frozenDrags_.clear();
}

void GameMenu::AskToSurrender()
{
    SetShown(panel_, false);
    SetShown(question_, true);
}

void GameMenu::CloseQuestion()
{
    SetShown(question_, false);
    SetShown(panel_, true);
}

void GameMenu::GoHome()
{
    Close();
    engine::Log::Info("Game menu: back to the main menu");
    if (Music* music = Music::instance.Get()) music->StopWithFadeOut();
    GameController::ResetGameState();
    if (ScreenFader* fader = world().FindObjectOfType<ScreenFader>(true))
        fader->FadeOut(CallbackPreset::LoadScene, AppController::Scenes::Home().Name, 0.0f);
    else
        AppController::Scenes::Home().Load();
}

void GameMenu::OpenLogin()
{
    Close();
    if (Zelvor::Settings::Settings* overlay = Zelvor::Settings::Settings::instance.Get();
        overlay && overlay->statusMenu == Zelvor::Settings::StatusMenu::CLOSED)
        overlay->ButtonMenuHandler_Inspector();
}

void GameMenu::Quit()
{
    engine::Log::Info("Game menu: quit");
    if (engine::Engine* engine = engine::Engine::CurrentOrNull()) engine->RequestQuit(0);
}

void GameMenu::PlayClick()
{
    FlowAssets::PlayUIClick(world(), audioSource_.Get());
}

bool GameMenu::HandleButton(const std::string& handler)
{
    if (!HasButtonHandler(handler)) return false;
    PlayClick();
    if (handler == "OpenButtonDown")
        Show();
    else if (handler == "ContinueButtonDown")
        Close();
    else if (handler == "HomeButtonDown")
        ActiveScene() == AppController::Scenes::Battle().Name ? AskToSurrender() : GoHome();
    else if (handler == "LoginButtonDown")
        OpenLogin();
    else if (handler == "SettingsButtonDown")
        OpenSettings();
    else if (handler == "SettingsBackButtonDown")
        CloseSettings();
    else if (handler == "QuitButtonDown")
        Quit();
    else if (handler == "SurrenderButtonDown")
        GoHome();
    else if (handler == "KeepPlayingButtonDown")
        CloseQuestion();
    return true;
}

bool GameMenu::HasButtonHandler(const std::string& handler) const
{
    for (const char* known :
         {"OpenButtonDown", "ContinueButtonDown", "HomeButtonDown", "LoginButtonDown", "SettingsButtonDown",
          "SettingsBackButtonDown", "QuitButtonDown", "SurrenderButtonDown", "KeepPlayingButtonDown"})
        if (handler == known) return true;
    return false;
}
