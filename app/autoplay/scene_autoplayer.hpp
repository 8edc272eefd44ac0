#pragma once

#include "engine/core/component.hpp"
#include "game/game_controller.hpp"

#include <memory>

namespace engine {
class GameObject;
}

namespace app {

/// What the autoplayer keeps from scene to scene.
struct AutoplayRecord
{
    /// The side it takes when it starts a campaign.
    GameController::GameFaction faction = GameController::GameFaction::Hussites;
    int battlesPlayed = 0;
    int battlesWon = 0;
    int campaignsWon = 0;
    /// Set when a campaign was finished: the next Home visit starts a new one instead of continuing.
    bool startNewCampaign = false;
};

/// Plays the menu scenes as a simple player would, pressing the real buttons through the pointer:
/// on Home it continues the stored campaign or starts a new one (confirming the wipe), on the map it
/// takes the first spell on offer and enters the highest open level, and on the Summary it goes on
/// to the map after a win, replays a lost level and returns Home after the campaign is won. On the
/// startup scene it waits a moment, then clicks to skip the jingle.
class SceneAutoplayer : public engine::Component
{
  public:
    enum class Scene
    {
        Startup,
        Home,
        Campaign,
        Summary,
    };

    Scene scene = Scene::Startup;
    std::shared_ptr<AutoplayRecord> record;
    /// Seconds of game time before each press.
    float pause = 0.6f;
    /// Seconds of the startup scene before the first click, and between further clicks.
    float startupWait = 1.0f;

  protected:
    void Start() override;

  private:
    engine::Sequence Play();
    /// The button to press now, or nullptr while the scene is not ready for one.
    engine::GameObject* NextButton();
    engine::GameObject* HomeButton();
    engine::GameObject* CampaignButton();
    engine::GameObject* SummaryButton();
    engine::GameObject* FlowButtonFor(const char* handler);
    bool Fading() const;
    void NoteBattleResult();
};

} // namespace app
