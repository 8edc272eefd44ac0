#include "flow/campaign_level_select.hpp"

#include "engine/core/game_object.hpp"
#include "engine/log/format.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/ui_text.hpp"
#include "flow/campaign_level_select_button.hpp"
#include "flow/campaign_ui.hpp"
#include "game/game_controller.hpp"

#include <vector>

void CampaignLevelSelect::Awake()
{
    campaignUI = gameObject().GetComponentInParent<CampaignUI>();
    if (!menuButton) menuButton = gameObject().FindDescendant("MenuButton");
    // Shown only while no level beyond the initial one is reached, the same test that lets the
    // back key lead to Home in CampaignUI.
    if (menuButton)
        menuButton->SetActive(GameController::reachedCampaignLevelIndex == GameController::initialLevelIndex);
}

void CampaignLevelSelect::Start()
{
    if (!sealLegend) sealLegend = gameObject().FindDescendant("SealLegend");
    if (!wonLegend) wonLegend = gameObject().FindDescendant("WonLegend");
    if (!acquiredSpellNotice) acquiredSpellNotice = gameObject().FindDescendant("AcquiredSpellNotice");
    if (!acquiredSpellText)
        if (engine::GameObject* text = gameObject().FindDescendant("AcquiredSpellText"))
            acquiredSpellText = text->GetComponent<engine::UiText>();
    // A notice set before the panel first showed stays; otherwise there is nothing to tell yet.
    if (acquiredSpellNotice && !noticeShown_) acquiredSpellNotice->SetActive(false);
    UpdateLegend();
}

void CampaignLevelSelect::UpdateAllButtonsState()
{
    for (CampaignLevelSelectButton* button : gameObject().GetComponentsInChildren<CampaignLevelSelectButton>(true))
        button->SetInitialButtonState();
    UpdateLegend();
}

void CampaignLevelSelect::UpdateLegend()
{
    bool seal = false;
    bool won = false;
    for (CampaignLevelSelectButton* button : gameObject().GetComponentsInChildren<CampaignLevelSelectButton>(true))
    {
        seal = seal || button->SpellStillToWin();
        won = won || button->Won();
    }
    if (sealLegend) sealLegend->SetActive(seal);
    if (wonLegend) wonLegend->SetActive(won);
    engine::GameObject* legend = gameObject().FindDescendant("Legend");
    if (!legend) return;
    legend->SetActive(seal || won);
    // The plate holds the lines shown, one under the other, with no gap for a hidden one.
    constexpr float rowHeight = 64.0f;
    constexpr float margin = 4.0f;
    std::vector<engine::GameObject*> rows;
    if (seal && sealLegend) rows.push_back(sealLegend.Get());
    if (won && wonLegend) rows.push_back(wonLegend.Get());
    auto& plate = engine::RectTransform::Of(*legend);
    const float height = rowHeight * static_cast<float>(rows.size()) + 2.0f * margin;
    plate.SetSizeDelta({plate.sizeDelta().x, height});
    for (std::size_t i = 0; i < rows.size(); ++i)
    {
        auto& row = engine::RectTransform::Of(*rows[i]);
        row.SetAnchoredPosition(
            {row.anchoredPosition().x, height / 2.0f - margin - rowHeight * (static_cast<float>(i) + 0.5f)});
    }
}

void CampaignLevelSelect::ShowAcquiredSpell(const std::string& spellName)
{
    if (!acquiredSpellNotice)
        if (engine::GameObject* found = gameObject().FindDescendant("AcquiredSpellNotice")) acquiredSpellNotice = found;
    if (!acquiredSpellText)
        if (engine::GameObject* text = gameObject().FindDescendant("AcquiredSpellText"))
            acquiredSpellText = text->GetComponent<engine::UiText>();
    if (acquiredSpellText) acquiredSpellText->text = engine::Format(acquiredSpellFormat, spellName);
    if (!acquiredSpellNotice) return;
    noticeShown_ = true;
    acquiredSpellNotice->SetActive(true);
    StartSequence(HideNoticeLater());
}

engine::Sequence CampaignLevelSelect::HideNoticeLater()
{
    co_await engine::WaitForSeconds{acquiredSpellSeconds};
    noticeShown_ = false;
    if (acquiredSpellNotice) acquiredSpellNotice->SetActive(false);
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
