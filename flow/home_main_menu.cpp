#include "flow/home_main_menu.hpp"

#include "engine/core/game_object.hpp"
#include "engine/log/log.hpp"
#include "flow/home_ui.hpp"
#include "game/game_controller.hpp"
#include "progress/game_progress_sync_so.hpp"

#include <array>
#include <functional>
#include <utility>

namespace {

using Handler = void (HomeMainMenu::*)();
// Serves both HandleButton and HasButtonHandler, so a new operation needs one entry here and a
// larger array size.
const std::array<std::pair<const char*, Handler>, 6> kHandlers{{
    {"SkirmishButtonDown", &HomeMainMenu::SkirmishButtonDown},
    {"ContinueButtonDown", &HomeMainMenu::ContinueButtonDown},
    {"NewCampaignButtonDown", &HomeMainMenu::NewCampaignButtonDown},
    {"TutorialButtonDown", &HomeMainMenu::TutorialButtonDown},
    {"ConfirmNewCampaignButtonDown", &HomeMainMenu::ConfirmNewCampaignButtonDown},
    {"CancelNewCampaignButtonDown", &HomeMainMenu::CancelNewCampaignButtonDown},
}};

// An empty handle is skipped, so a scene may leave out any of these objects.
void SetShown(const engine::Handle<engine::GameObject>& object, bool shown)
{
    if (object) object->SetActive(shown);
}

} // namespace

void HomeMainMenu::Awake()
{
    home = gameObject().GetComponentInParent<HomeUI>();
    auto find = [this](const char* name) {
        return engine::Handle<engine::GameObject>(gameObject().FindDescendant(name));
    };
    if (!continueButtonSet) continueButtonSet = find("ContinueButtonSet");
    if (!defaultButtonSet) defaultButtonSet = find("DefaultButtonSet");
    if (!signInClaim) signInClaim = find("SignInClaim");
    if (!newCampaignConfirmation) newCampaignConfirmation = find("NewCampaignConfirmation");
    if (!storedCampaignUnreadable) storedCampaignUnreadable = find("StoredCampaignUnreadable");
}

void HomeMainMenu::Start()
{
    SetButtonSetState(ButtonSetState::AllHidden);
    ShowConfirmation(false);
    SetShown(storedCampaignUnreadable, false);
    if (GameProgressSyncSO* progress = GameProgressSyncSO::Shared())
        progress->LoadProgress([this, progress](bool loaded) {
            SetButtonSetState(loaded ? ButtonSetState::SetContinue : ButtonSetState::SetDefault);
            SetShown(storedCampaignUnreadable, progress->StoredProgressUnreadable());
        });
    else
        SetButtonSetState(ButtonSetState::SetDefault);
    SetShown(signInClaim, false);
}

void HomeMainMenu::SetButtonSetState(ButtonSetState newState)
{
    buttonSetState_ = newState;
    SetShown(continueButtonSet, newState == ButtonSetState::SetContinue);
    SetShown(defaultButtonSet, newState == ButtonSetState::SetDefault);
}

void HomeMainMenu::SkirmishButtonDown()
{
    if (home) home->PlayUIClick();
    GameController::GameType = GameController::GameTypeSelection::Skirmish;
    if (home) home->SetState(HomeUI::State::FactionSelect);
}

// The load's callback just logs the outcome; the move to the level selection does not wait for it.
// The continuedFromHome flag is set before that move.
void HomeMainMenu::ContinueButtonDown()
{
    if (GameProgressSyncSO* progress = GameProgressSyncSO::Shared())
        progress->LoadProgress([](bool loaded) {
            if (loaded)
                engine::Log::Info("Progress successfully loaded");
            else
                engine::Log::Error("Game progress not loaded, continue should not be accesible at all!");
        });
    GameController::continuedFromHome = true;
    if (home)
    {
        home->PlayUIClick();
        home->ProceedToLevelSelection();
    }
}

void HomeMainMenu::NewCampaignButtonDown()
{
    // SetContinue is entered solely after a successful load, so here it means there is a campaign
    // to lose.
    if (buttonSetState_ == ButtonSetState::SetContinue)
    {
        if (home) home->PlayUIClick();
        ShowConfirmation(true);
        return;
    }
    StartNewCampaign();
}

void HomeMainMenu::ConfirmNewCampaignButtonDown()
{
    // Closing the question brings the Continue set back for a moment, as the state is still
    // SetContinue; StartNewCampaign then switches to the default set.
    ShowConfirmation(false);
    StartNewCampaign();
}

void HomeMainMenu::CancelNewCampaignButtonDown()
{
    if (home) home->PlayUIClick();
    CancelNewCampaign();
}

void HomeMainMenu::CancelNewCampaign()
{
    ShowConfirmation(false);
}

bool HomeMainMenu::ConfirmationShown() const
{
    return newCampaignConfirmation && newCampaignConfirmation->ActiveSelf();
}

void HomeMainMenu::ShowConfirmation(bool shown)
{
    // buttonSetState_ itself stays unchanged, which is how closing the question knows to restore
    // the Continue set.
    SetShown(newCampaignConfirmation, shown);
    // The menu's own buttons wait under the question; hiding them keeps a stray tap from going through.
    if (buttonSetState_ == ButtonSetState::SetContinue) SetShown(continueButtonSet, !shown);
}

void HomeMainMenu::StartNewCampaign()
{
    if (home) home->PlayUIClick();
    if (GameProgressSyncSO* progress = GameProgressSyncSO::Shared()) progress->ClearSavedProgress();
    SetButtonSetState(ButtonSetState::SetDefault);
    SetShown(storedCampaignUnreadable, false);
    GameController::ResetGameState();
    GameController::GameType = GameController::GameTypeSelection::Campaign;
    if (home) home->SetState(HomeUI::State::FactionSelect);
}

void HomeMainMenu::TutorialButtonDown()
{
    if (home) home->PlayUIClick();
    if (home) home->SetState(HomeUI::State::Tutorial);
}

bool HomeMainMenu::HandleButton(const std::string& handler)
{
    for (const auto& [name, method] : kHandlers)
        if (handler == name)
        {
            std::invoke(method, *this);
            return true;
        }
    return false;
}

bool HomeMainMenu::HasButtonHandler(const std::string& handler) const
{
    for (const auto& entry : kHandlers)
        if (handler == entry.first) return true;
    return false;
}
