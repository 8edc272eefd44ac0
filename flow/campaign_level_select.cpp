/*
 * Links the map's level buttons to CampaignUI: a pressed button passes itself in, and its level
 * index goes on to ProceedToBattle. The menu button arrives by handler name instead.
 */
#include "flow/campaign_level_select.hpp"

#include "engine/core/game_object.hpp"
#include "flow/campaign_level_select_button.hpp"
#include "flow/campaign_ui.hpp"
#include "game/game_controller.hpp"

void CampaignLevelSelect::Awake()
{
    campaignUI = gameObject().GetComponentInParent<CampaignUI>();
    if (!menuButton) menuButton = gameObject().FindDescendant("MenuButton");
    // Shown only while no level beyond the initial one is reached, the same test that lets the
    // back key lead to Home in CampaignUI.
    if (menuButton)
        menuButton->SetActive(GameController::reachedCampaignLevelIndex == GameController::initialLevelIndex);
}

// CampaignUI calls this before it switches to this panel, so a spell just won no longer shows its
// marker.
void CampaignLevelSelect::UpdateAllButtonsState()
{
    for (CampaignLevelSelectButton* button : gameObject().GetComponentsInChildren<CampaignLevelSelectButton>(true))
        button->SetInitialButtonState();
}

void CampaignLevelSelect::LevelSelectButtonDown(CampaignLevelSelectButton& buttonDownRef)
{
    if (!campaignUI) return;
    campaignUI->PlayUIClick();
    campaignUI->ProceedToBattle(buttonDownRef.LevelIndex());
}

bool CampaignLevelSelect::HandleButton(const std::string& handler)
{
    // False means the name is unknown or there is no CampaignUI to act on it.
    if (handler != "MenuButtonDown" || !campaignUI) return false;
    campaignUI->MenuButtonDown();
    return true;
}

bool CampaignLevelSelect::HasButtonHandler(const std::string& handler) const
{
    return handler == "MenuButtonDown";
}
