/*
 * Records the player's faction and moves on from Home to the level selection or straight into a
 * battle. GameController::PlayerFaction doubles as the lock: enabling the panel sets it to Unset,
 * the first choice fills it, and further faction presses are ignored until the panel is enabled
 * again.
 */
#include "flow/home_faction_select.hpp"

#include "engine/core/game_object.hpp"
#include "flow/home_ui.hpp"

void HomeFactionSelect::Awake()
{
    home = gameObject().GetComponentInParent<HomeUI>();
}

void HomeFactionSelect::OnEnable()
{
    GameController::PlayerFaction = GameController::GameFaction::Unset;
}

void HomeFactionSelect::HussitesButtonDown()
{
    if (GameController::PlayerFaction != GameController::GameFaction::Unset) return;
    if (home) home->PlayUIClick();
    FactionSelected(GameController::GameFaction::Hussites);
}

void HomeFactionSelect::CrusadersButtonDown()
{
    if (GameController::PlayerFaction != GameController::GameFaction::Unset) return;
    if (home) home->PlayUIClick();
    FactionSelected(GameController::GameFaction::Crusaders);
}

// Relies on GameType having been set earlier, as the main menu does for a skirmish or a new
// campaign. With another value the faction is stored but no screen follows.
void HomeFactionSelect::FactionSelected(GameController::GameFaction selectedFaction)
{
    GameController::PlayerFaction = selectedFaction;
    if (!home) return;
    if (GameController::GameType == GameController::GameTypeSelection::Campaign)
        home->ProceedToLevelSelection();
    else if (GameController::GameType == GameController::GameTypeSelection::Skirmish)
        home->ProceedToBattle(GameController::skirmishLevelIndex);
}

// Not held back by the faction lock, so it still works after a choice.
void HomeFactionSelect::MenuButtonDown()
{
    if (!home) return;
    home->PlayUIClick();
    home->SetState(HomeUI::State::MainMenu);
}

bool HomeFactionSelect::HandleButton(const std::string& handler)
{
    if (handler == "HussitesButtonDown")
        HussitesButtonDown();
    else if (handler == "CrusadersButtonDown")
        CrusadersButtonDown();
    else if (handler == "MenuButtonDown")
        MenuButtonDown();
    else
        return false;
    return true;
}

// Keep these names in step with HandleButton: FlowButton calls it just for names accepted here.
bool HomeFactionSelect::HasButtonHandler(const std::string& handler) const
{
    return handler == "HussitesButtonDown" || handler == "CrusadersButtonDown" || handler == "MenuButtonDown";
}
