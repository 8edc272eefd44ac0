#pragma once

#include "engine/core/component.hpp"
#include "engine/core/event.hpp"
#include "engine/core/handle.hpp"
#include "engine/render/sprite.hpp"
#include "flow/flow_button.hpp"
#include "game/game_controller.hpp"

#include <cstdint>
#include <string>

namespace engine {
class AudioSource;
class GameObject;
class UiImage;
class UiText;
} // namespace engine
class GameConfigSO;
class ScreenFader;

/// The Summary scene after every battle: records a campaign win, shows the result's background,
/// headline and faction emblem, plays the result music and offers the ways on.
class Summary : public engine::Component, public ButtonHandlerTarget
{
  public:
    /// The headline for each result, as the designer writes it.
    struct Headlines
    {
        std::string playerWon;
        // Replaces playerWon when the campaign is finished and the last battle was not a skirmish.
        std::string playerWonCampaign;
        std::string playerLost;
        // Used when the winner is Faction::Both.
        std::string drawGame;
    };

    const GameConfigSO* gameConfig = nullptr;
    GameController::GameTypeSelection simulatedGameType = GameController::GameTypeSelection::Campaign;
    GameController::GameFaction simulatedFaction = GameController::GameFaction::Hussites;
    GameController::GameFaction simulatedLastBattleWinner = GameController::GameFaction::Hussites;
    std::int32_t simulatedEnteredBattleLevelIndex = 1;
    engine::Handle<ScreenFader> screenFader;
    engine::Handle<engine::AudioSource> audioSource;
    engine::Handle<engine::UiImage> background;
    engine::Handle<engine::UiImage> factionVisual;
    engine::Handle<engine::UiText> headline;
    Headlines headlines;
    /// The battle's final score and duels won, the player's side first ("{0}", "{1}").
    std::string scoreFormat;
    std::string duelsFormat;
    /// The plate with both lines; hidden when no battle left its score.
    engine::Handle<engine::GameObject> scorePlate;
    engine::Handle<engine::UiText> scoreText;
    engine::Handle<engine::UiText> duelsText;
    engine::Handle<engine::GameObject> skirmishUISet;
    engine::Handle<engine::GameObject> campaignUISet;
    engine::Handle<engine::GameObject> campaignReplayButton;
    engine::Handle<engine::GameObject> campaignContinueButton;
    // Only lends its placement: the continue button moves here when the replay button is hidden.
    engine::Handle<engine::GameObject> campaignContiSingleButtonPosAnchor;
    engine::Handle<engine::GameObject> campaignWonUISet;

    engine::Sprite BgPlayerLost() const;
    engine::Sprite BgPlayerWon() const;
    engine::Sprite BgPlayerWonCampaign() const;
    engine::Sprite BgDrawGame() const;

    void RecordBattleResult();
    /// Saves the progress a campaign win has changed, with the saving indicator, as the map does.
    void SaveCampaignWin();
    void InitializeSceneLayoutAndComponents();
    void MenuButtonDown();
    void ReplayLevelButtonDown();
    void ContinueToCampaignMapButtonDown();
    void AndroidBackButtonDown();

    bool HandleButton(const std::string& handler) override;
    bool HasButtonHandler(const std::string& handler) const override;

  protected:
    void Awake() override;
    void Start() override;

  private:
    void PlayUIClick();
    void ShowScore();
    bool PlayerWon() const;

    engine::Subscription backKey_;
};
