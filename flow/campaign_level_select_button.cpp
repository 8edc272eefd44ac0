#include "flow/campaign_level_select_button.hpp"

#include "engine/core/game_object.hpp"
#include "engine/ui/ui_button.hpp"
#include "engine/ui/ui_image.hpp"
#include "engine/ui/ui_text.hpp"
#include "flow/campaign_level_select.hpp"
#include "game/game_controller.hpp"
#include "game/level_so.hpp"

#include <algorithm>
#include <limits>

void CampaignLevelSelectButton::Awake()
{
    levelSelect = gameObject().GetComponentInParent<CampaignLevelSelect>();
    if (!button) button = gameObject().GetComponent<engine::UiButton>();
    if (!containsSpellMarker)
        if (engine::GameObject* marker = gameObject().FindDescendant("SpellMarker"))
            containsSpellMarker = marker->GetComponent<engine::UiImage>();
    if (!wonMarker) wonMarker = gameObject().FindDescendant("WonMarker");
    if (!placeLabel)
        if (engine::GameObject* label = gameObject().FindDescendant("PlaceLabel"))
            placeLabel = label->GetComponent<engine::UiText>();
    if (button) click_ = button->onClick.Subscribe([this] { ThisButtonDown(); });
}

void CampaignLevelSelectButton::Start()
{
    SetInitialButtonState();
}

std::int32_t CampaignLevelSelectButton::LevelIndex() const
{
    // The smallest value lies below any other index, so a button without a definition passes the
    // reached-level test.
    return levelDef ? levelDef->levelIndex : std::numeric_limits<std::int32_t>::min();
}

void CampaignLevelSelectButton::SetInitialButtonState()
{
    if (button) button->interactable = GameController::reachedCampaignLevelIndex >= LevelIndex();
    if (containsSpellMarker) containsSpellMarker->gameObject().SetActive(SpellStillToWin());
    if (wonMarker) wonMarker->SetActive(Won());
    // The index label is a design-time aid; the player reads the place and year instead.
    if (engine::GameObject* indexLabel = gameObject().FindDescendant("IndexLabel")) indexLabel->SetActive(false);
    if (placeLabel && levelDef) placeLabel->text = levelDef->place + " " + std::to_string(levelDef->year);
}

bool CampaignLevelSelectButton::Won() const
{
    return levelDef && LevelIndex() < GameController::reachedCampaignLevelIndex;
}

bool CampaignLevelSelectButton::SpellStillToWin() const
{
    const auto& done = GameController::levelsWhereSpellsAlreadyAcquired;
    return levelDef && levelDef->unlocksSpell && std::find(done.begin(), done.end(), LevelIndex()) == done.end();
}

void CampaignLevelSelectButton::ThisButtonDown()
{
    if (levelSelect) levelSelect->LevelSelectButtonDown(*this);
}
