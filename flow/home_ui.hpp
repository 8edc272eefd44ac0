#pragma once

#include "engine/core/component.hpp"
#include "engine/core/event.hpp"
#include "engine/core/handle.hpp"

#include <cstdint>

namespace engine {
class AudioSource;
}
class GameConfigSO;
class HomeFactionSelect;
class HomeMainMenu;
class HomeTutorial;
class ScreenFader;

/// The Home scene's controller: shows one of its three panels, leads to a battle or the campaign
/// map, and plays the Home music.
class HomeUI : public engine::Component
{
  public:
    enum class State : std::int32_t
    {
        Undef = 0,
        MainMenu = 1,
        FactionSelect = 2,
        Tutorial = 3,
    };

    const GameConfigSO* gameConfig = nullptr;
    State state = State::Undef;
    engine::Handle<ScreenFader> screenFader;
    engine::Handle<engine::AudioSource> audioSource;
    engine::Handle<HomeMainMenu> mainMenu;
    engine::Handle<HomeFactionSelect> factionSelect;
    engine::Handle<HomeTutorial> tutorial;

    void SetState(State newState);
    void ProceedToBattle(int levelIndex);
    void ProceedToLevelSelection();
    void AndroidBackButtonDown();
    /// The UI click on this scene's audio source.
    void PlayUIClick();

  protected:
    void Awake() override;
    void Start() override;

  private:
    bool firstVisit_ = false;
    engine::Subscription backKey_;
};
