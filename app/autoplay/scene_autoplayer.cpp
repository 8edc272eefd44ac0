/*
 * Drives the menu scenes in a loop: wait until no fade runs and a button is due, pause, choose
 * again, click. The choice is made afresh from the scene's own state each time, so no step list
 * has to be kept in sync with the menus. What must outlast a scene, the side, the tallies and the
 * wish for a new campaign, lives in the shared AutoplayRecord.
 */
#include "app/autoplay/scene_autoplayer.hpp"

#include "app/autoplay/pointer_click.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/transform.hpp"
#include "engine/core/world.hpp"
#include "engine/log/format.hpp"
#include "engine/log/log.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "engine/ui/ui_button.hpp"
#include "engine/ui/ui_image.hpp"
#include "flow/campaign_level_select_button.hpp"
#include "flow/campaign_spell_select_button.hpp"
#include "flow/campaign_ui.hpp"
#include "flow/flow_button.hpp"
#include "flow/home_main_menu.hpp"
#include "flow/home_ui.hpp"
#include "game/spell_so.hpp"
#include "toolkit/screen_fader.hpp"

namespace app {

using GC = GameController;

namespace {

/// The button's name, or for the map's buttons the level or spell it stands for.
std::string Describe(engine::GameObject& button)
{
    if (const auto* level = button.GetComponent<CampaignLevelSelectButton>())
        return engine::Format("{0} (level {1})", button.name(), level->LevelIndex());
    // A spell button without a definition falls through to its plain name.
    if (const auto* spell = button.GetComponent<CampaignSpellSelectButton>(); spell && spell->spellDef)
        return engine::Format("{0} ({1})", button.name(), spell->spellDef->name);
    return button.name();
}

} // namespace

void SceneAutoplayer::Start()
{
    StartSequence(Play());
}

engine::Sequence SceneAutoplayer::Play()
{
    // The creator sets scene and record after adding the component, so neither may be read before
    // this wait.
    co_await engine::NextFrame{};
    if (scene == Scene::Startup)
    {
        // The jingle skips on a click; the scene hands over on its own as well.
        for (;;)
        {
            // Waiting comes first in the loop, so a missing camera leads to another wait rather
            // than a busy loop.
            co_await engine::WaitForSeconds{startupWait};
            const engine::Camera* camera = engine::Camera::Main(world());
            if (camera == nullptr) continue;
            // No button is needed here, so the click goes to the camera's own position on screen.
            co_await PointerClick(camera->WorldToScreen(camera->gameObject().transform().Position()));
        }
    }
    // Done once, before the press loop; inside it the same battle would be counted on every pass.
    if (scene == Scene::Summary) NoteBattleResult();
    for (;;)
    {
        co_await engine::NextFrame{};
        // The pause starts only once a button is ready, so it is a delay after the scene settles,
        // not part of the wait for it.
        if (Fading() || NextButton() == nullptr) continue;
        co_await engine::WaitForSeconds{pause};
        // The scene may have moved on during the pause; choose again.
        engine::GameObject* button = Fading() ? nullptr : NextButton();
        if (button == nullptr) continue;
        engine::Log::Info(engine::Format("Autoplay presses \"{0}\"", Describe(*button)));
        // Choosing a side is the step that begins the new campaign. The flag must last through the
        // earlier menu and confirmation presses, or HomeButton would pick Continue; cleared here,
        // it lets later visits continue. The test relies on the side's name being part of the
        // button's name.
        if (scene == Scene::Home && (button->name().find("Hussites") != std::string::npos ||
                                     button->name().find("Crusaders") != std::string::npos))
            record->startNewCampaign = false;
        co_await PointerClick(ScreenRectCentre(*button));
        // Gives the scene time to react, so the same button isn't pressed again straight away.
        co_await engine::WaitForSeconds{pause};
    }
}

// A scene without a fader counts as not fading.
bool SceneAutoplayer::Fading() const
{
    const ScreenFader* fader = world().FindObjectOfType<ScreenFader>();
    return fader != nullptr && fader->TransitionInProgress();
}

engine::GameObject* SceneAutoplayer::NextButton()
{
    switch (scene)
    {
    case Scene::Home:
        return HomeButton();
    case Scene::Campaign:
        return CampaignButton();
    case Scene::Summary:
        return SummaryButton();
    // Play handles the startup scene in its own loop and never asks for a button there.
    case Scene::Startup:
        return nullptr;
    }
    return nullptr;
}

// Returns the first button with this handler that can be pressed. A hidden or disabled one counts
// as missing, which makes Play wait for it.
engine::GameObject* SceneAutoplayer::FlowButtonFor(const char* handler)
{
    for (FlowButton* button : world().FindObjectsOfType<FlowButton>())
        if (button->handler == handler && ButtonPressable(&button->gameObject())) return &button->gameObject();
    return nullptr;
}

// Follows the Home state: side choice and tutorial each have one answer, while the main menu goes
// on to the checks below the switch.
engine::GameObject* SceneAutoplayer::HomeButton()
{
    const HomeUI* home = world().FindObjectOfType<HomeUI>();
    if (home == nullptr) return nullptr;
    switch (home->state)
    {
    case HomeUI::State::FactionSelect:
        return FlowButtonFor(record->faction == GC::GameFaction::Crusaders ? "CrusadersButtonDown"
                                                                           : "HussitesButtonDown");
    case HomeUI::State::Tutorial:
        return FlowButtonFor("MenuButtonDown");
    case HomeUI::State::MainMenu:
        break;
    case HomeUI::State::Undef:
        return nullptr;
    }
    const HomeMainMenu* menu = world().FindObjectOfType<HomeMainMenu>();
    if (menu == nullptr || menu->CurrentButtonSetState() == HomeMainMenu::ButtonSetState::AllHidden) return nullptr;
    // An open confirmation must be answered before any other menu button is considered.
    if (menu->ConfirmationShown()) return FlowButtonFor("ConfirmNewCampaignButtonDown");
    // Continue is preferred unless a new campaign is wanted. If it can't be pressed, for instance
    // when there is nothing to continue, the choice falls to New Campaign.
    if (!record->startNewCampaign)
        if (engine::GameObject* resume = FlowButtonFor("ContinueButtonDown")) return resume;
    return FlowButtonFor("NewCampaignButtonDown");
}

// While spells are on offer only spell buttons are considered; null there means wait, not go on to
// a level.
engine::GameObject* SceneAutoplayer::CampaignButton()
{
    const CampaignUI* campaign = world().FindObjectOfType<CampaignUI>();
    if (campaign == nullptr) return nullptr;
    if (campaign->state == CampaignUI::State::SpellSelect)
    {
        for (CampaignSpellSelectButton* spell : world().FindObjectsOfType<CampaignSpellSelectButton>())
            if (ButtonPressable(&spell->gameObject())) return &spell->gameObject();
        return nullptr;
    }
    if (campaign->state != CampaignUI::State::LevelSelect) return nullptr;
    // Locked levels drop out through ButtonPressable: with levels 0, 1 and 2 shown and 2 disabled,
    // level 1 is chosen. Null if none is open.
    CampaignLevelSelectButton* highest = nullptr;
    for (CampaignLevelSelectButton* level : world().FindObjectsOfType<CampaignLevelSelectButton>())
        if (ButtonPressable(&level->gameObject()) &&
            (highest == nullptr || level->LevelIndex() > highest->LevelIndex()))
            highest = level;
    return highest != nullptr ? &highest->gameObject() : nullptr;
}

// The order of tests matters: games outside a campaign only have the way back to the menu, a
// battle not won is replayed, and campaignFinished is looked at only after a win.
engine::GameObject* SceneAutoplayer::SummaryButton()
{
    if (GC::GameType != GC::GameTypeSelection::Campaign) return FlowButtonFor("MenuButtonDown");
    if (GC::LastBattleWonByFaction != GC::PlayerFaction) return FlowButtonFor("ReplayLevelButtonDown");
    if (GC::campaignFinished)
    {
        engine::GameObject* menu = FlowButtonFor("MenuButtonDown");
        // Set only when the menu button is ready, so Home will be told to start afresh. Play asks
        // for the button more than once per press, and setting the flag again changes nothing.
        if (menu != nullptr) record->startNewCampaign = true;
        return menu;
    }
    return FlowButtonFor("ContinueToCampaignMapButtonDown");
}

// Counts every Summary visit as a battle, replays included. A campaign win needs all three: a won
// battle, a campaign game and the finished flag.
void SceneAutoplayer::NoteBattleResult()
{
    ++record->battlesPlayed;
    const bool won = GC::LastBattleWonByFaction == GC::PlayerFaction;
    if (won) ++record->battlesWon;
    if (won && GC::GameType == GC::GameTypeSelection::Campaign && GC::campaignFinished) ++record->campaignsWon;
    // Level -1 in the log means no level index was set.
    engine::Log::Info(engine::Format("Autoplay: battle {0} on level {1} {2}; {3} won, {4} campaigns won",
                                     record->battlesPlayed, GC::enteredBattleLevelIndex.value_or(-1),
                                     won ? "won" : "not won", record->battlesWon, record->campaignsWon));
}

} // namespace app
