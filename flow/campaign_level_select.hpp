#pragma once

#include "engine/core/component.hpp"
#include "engine/core/handle.hpp"
#include "engine/sequence/sequence.hpp"
#include "flow/flow_button.hpp"

#include <string>

namespace engine {
class GameObject;
class UiText;
} // namespace engine
class CampaignLevelSelectButton;
class CampaignUI;

/// The level selection panel of the campaign map.
class CampaignLevelSelect : public engine::Component, public ButtonHandlerTarget
{
  public:
    engine::Handle<engine::GameObject> menuButton;
    engine::Handle<CampaignUI> campaignUI;
    /// The map's key: what the seal of a spell still to win means, and the mark of a won stop.
    /// Each line shows only while the map shows its sign.
    engine::Handle<engine::GameObject> sealLegend;
    engine::Handle<engine::GameObject> wonLegend;
    /// The line that names the spell just chosen ("{0}": the spell's name), and how long it stays.
    engine::Handle<engine::GameObject> acquiredSpellNotice;
    engine::Handle<engine::UiText> acquiredSpellText;
    std::string acquiredSpellFormat = "{0}";
    float acquiredSpellSeconds = 4.0f;

    void UpdateAllButtonsState();
    /// Names the spell just chosen for acquiredSpellSeconds.
    void ShowAcquiredSpell(const std::string& spellName);
    void LevelSelectButtonDown(CampaignLevelSelectButton& buttonDownRef);

    bool HandleButton(const std::string& handler) override;
    bool HasButtonHandler(const std::string& handler) const override;

  protected:
    void Awake() override;
    void Start() override;

  private:
    void UpdateLegend();
    engine::Sequence HideNoticeLater();

    bool noticeShown_ = false;
};
