#pragma once

#include "engine/core/component.hpp"
#include "engine/core/event.hpp"
#include "engine/core/handle.hpp"
#include "flow/flow_button.hpp"

#include <string>
#include <vector>

namespace engine {
class AudioSource;
class Component;
class GameObject;
class World;
} // namespace engine

/// The game menu, over every scene but the startup: Pokračovat closes it, Hlavní menu leads home
/// (from a battle after the question "Vzdát bitvu?"), Přihlášení opens the portal's login in Home,
/// Ukončit hru quits the desktop game. It opens from its corner button and wherever the back key
/// would otherwise leave the app; while it is open the back key closes it, game time stands still
/// and the cards cannot be dragged. One copy survives scene loads. Nastavení opens the settings
/// panel in its place; F11 or Alt+Enter switch fullscreen in every scene the menu is in.
class GameMenu : public engine::Component, public ButtonHandlerTarget
{
  public:
    static inline engine::Handle<GameMenu> instance;

    /// Designer values: the shown entries stack down from the plate's top edge (each entry's top
    /// edge is `firstEntryFromTop` plus a spacing per entry above it), and the plate grows to hold
    /// them, ending `plateBottomMargin` below the last entry's top edge.
    float firstEntryFromTop = 250.0f;
    float entrySpacing = 160.0f;
    float plateBottomMargin = 130.0f;

    /// Opens the menu, building it in the current scene first where none survives.
    static void Open();
    static bool IsOpen();
    /// Builds the menu into `world` (from scenes/game_menu.json) unless one survives already.
    static void AddTo(engine::World& world);

    void Show();
    void Close();
    bool Shown() const;
    bool QuestionShown() const;

    bool HandleButton(const std::string& handler) override;
    bool HasButtonHandler(const std::string& handler) const override;

  protected:
    void Awake() override;
    void OnDestroy() override;
    void Update() override;

  private:
    void OnSceneLoaded(const std::string& scene);
    void LayOutEntries();
    void ShowCornerButton();
    void AskToSurrender();
    void CloseQuestion();
    void GoHome();
    void OpenLogin();
    void OpenSettings();
    void CloseSettings();
    bool SettingsShown() const;
    void Quit();
    void Freeze();
    void Thaw();
    std::string ActiveScene() const;
    void PlayClick();

    engine::Handle<engine::AudioSource> audioSource_;
    engine::Handle<engine::GameObject> panel_;
    engine::Handle<engine::GameObject> plate_;
    engine::Handle<engine::GameObject> question_;
    engine::Handle<engine::GameObject> cornerButton_;
    std::vector<std::pair<std::string, engine::Handle<engine::GameObject>>> entries_;
    std::vector<engine::Handle<engine::Component>> frozenDrags_;
    float timeScaleBefore_ = 1.0f;
    bool frozen_ = false;
    engine::Subscription sceneLoads_;
};
