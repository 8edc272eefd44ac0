#pragma once

#include "engine/core/component.hpp"
#include "engine/core/handle.hpp"
#include "flow/flow_button.hpp"

#include <cstdint>

namespace engine {
class GameObject;
}
class HomeUI;

/// The Home main menu: the Continue button set when a campaign is stored, the default set
/// otherwise. Starting a new campaign over a stored one first asks in `newCampaignConfirmation`
/// and wipes the stored campaign only on yes.
class HomeMainMenu : public engine::Component, public ButtonHandlerTarget
{
  public:
    enum class ButtonSetState : std::int32_t
    {
        AllHidden = 0,
        SetContinue = 1,
        SetDefault = 2,
    };

    engine::Handle<engine::GameObject> continueButtonSet;
    engine::Handle<engine::GameObject> defaultButtonSet;
    engine::Handle<engine::GameObject> signInClaim;
    engine::Handle<engine::GameObject> newCampaignConfirmation;
    /// The line telling the player that the stored campaign could not be read (and was set aside);
    /// shown after a load that found such a text, until a new campaign starts.
    engine::Handle<engine::GameObject> storedCampaignUnreadable;
    engine::Handle<HomeUI> home;

    void SetButtonSetState(ButtonSetState newState);
    ButtonSetState CurrentButtonSetState() const { return buttonSetState_; }

    void SkirmishButtonDown();
    void ContinueButtonDown();
    /// With a campaign stored, asks first; otherwise starts the new campaign at once.
    void NewCampaignButtonDown();
    void TutorialButtonDown();
    /// The answers of the confirmation.
    void ConfirmNewCampaignButtonDown();
    void CancelNewCampaignButtonDown();

    bool ConfirmationShown() const;
    void CancelNewCampaign();

    bool HandleButton(const std::string& handler) override;
    bool HasButtonHandler(const std::string& handler) const override;

  protected:
    void Awake() override;
    void Start() override;

  private:
    void StartNewCampaign();
    void ShowConfirmation(bool shown);

    ButtonSetState buttonSetState_ = ButtonSetState::AllHidden;
};
