#pragma once

#include "battle_view/battle_scene.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/core/game_object.hpp"
#include "engine/input/input.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "engine/store/settings_store.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/ui_image.hpp"
#include "flow/app_controller.hpp"
#include "flow/director.hpp"
#include "flow/game_menu.hpp"
#include "flow/game_scenes.hpp"
#include "game/battle_logic_components.hpp"
#include "game/game_controller.hpp"
#include "portal/net/rest_api.hpp"
#include "portal/shell/animation/transition_event.hpp"
#include "portal/shell/quibo.hpp"
#include "portal/shell/safe_frame/safe_frame.hpp"
#include "portal/shell/settings/settings.hpp"
#include "portal/shell/settings/settings_event.hpp"
#include "progress/game_progress_sync_so.hpp"
#include "tests/support/headless_game.hpp"
#include "tests/support/temp_dir.hpp"
#include "toolkit/back_key_stack.hpp"
#include "toolkit/screen_fader.hpp"

#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>

namespace flow_test {

/// Stands in for the battle: the winner is what the test says, and the scene hands over to the
/// Summary at once, as a finished battle does.
class ScriptedBattle : public engine::Component
{
  public:
    static inline GameController::GameFaction nextWinner = GameController::GameFaction::Unset;
    static inline int battlesFought = 0;
    static inline std::optional<int> lastLevel;
    /// The score the battle leaves, as the real one does when it ends.
    static inline std::optional<GameController::BattleScore> nextScore;

  protected:
    void Start() override
    {
        ++battlesFought;
        lastLevel = GameController::enteredBattleLevelIndex;
        GameController::LastBattleWonByFaction =
            nextWinner == GameController::GameFaction::Unset ? GameController::PlayerFaction : nextWinner;
        GameController::LastBattleScore = nextScore;
        AppController::Scenes::Summary().Load();
    }
};

/// Forgets the portal shell's run-wide pieces (each run is a new process) and points the host at a
/// loopback port nobody listens on: the overlay reports the network fault and the game plays on.
inline void ResetPortalShell()
{
    Zelvor::Quibo::ResetHostState();
    Zelvor::Quibo::deploymentOverrides = {"127.0.0.1:9", true};
    Zelvor::Network::RestAPI::ResetClientState();
    Zelvor::Settings::Settings::instance.Reset();
    Zelvor::Settings::Events::SettingsEvent::instance.Reset();
    Zelvor::Animation::Events::TransitionEvent::instance.Reset();
    Zelvor::SafeFrame::SafeFrame::SI.Reset();
    Game::Director::instance.Reset();
    GameMenu::instance.Reset();
    BackKeyStack::Clear();
}

/// One run of the game on a data folder: the real scenes (with the scripted battle), driven
/// through pointer and key input.
class FlowRun
{
  public:
    /// `realBattle`: the real battle scene instead of the scripted one.
    explicit FlowRun(const std::filesystem::path& dataDir, int width = 1280, int height = 720, bool realBattle = false)
    {
        GameProgressSyncSO::ResetShared();
        GameController::ResetGameState();
        ResetPortalShell();
        engine::EngineConfig config = test_support::SizedConfig(width, height);
        config.contentDir = CHALICE_CONTENT_DIR;
        config.dataDir = dataDir.string();
        config.seed = 7;
        game = std::make_unique<test_support::HeadlessGame>(config);
        AppController::Init();
        RegisterGameScenes(game->scenes(), [realBattle](engine::SceneManager& scenes) {
            if (realBattle)
            {
                RegisterBattleScene(scenes, RegisterBattleLogicComponents);
                return;
            }
            scenes.Register("3 Battle",
                            [](engine::World& world) { world.CreateObject("Battle").AddComponent<ScriptedBattle>(); });
        });
    }

    void Start(const std::string& scene)
    {
        game->scenes().LoadNow(game->scenes().IndexOf(scene));
        Settle();
    }

    const std::string& Scene() { return game->scenes().ActiveSceneName(); }

    /// Steps until no fade runs and no load is pending (a scene change completes on the way).
    void Settle(int maxFrames = 900)
    {
        // A newly loaded scene starts its fade-in a frame after the load, so calm must last a few frames.
        int calmFrames = 0;
        ASSERT_TRUE(game->StepUntil(
            [this, &calmFrames] {
                auto* fader = game->world().FindObjectOfType<ScreenFader>(true);
                const bool calm = !game->scenes().HasPendingLoad() && (!fader || !fader->TransitionInProgress());
                calmFrames = calm ? calmFrames + 1 : 0;
                return calmFrames >= 4;
            },
            maxFrames));
    }

    engine::GameObject* Find(const std::string& name) { return game->world().Find(name); }
    bool Shown(const std::string& name) { return Find(name) != nullptr; }

    engine::Vec2 CenterOf(engine::GameObject& object)
    {
        const engine::Rect r = engine::RectTransform::Of(object).ScreenRect();
        return {r.x + r.width * 0.5f, r.y + r.height * 0.5f};
    }

    /// Presses the shown object of that name where the player sees it.
    void Press(const std::string& name)
    {
        engine::GameObject* object = Find(name);
        ASSERT_NE(object, nullptr) << name << " is not shown in " << Scene();
        game->Click(CenterOf(*object));
    }
    void PressAndSettle(const std::string& name)
    {
        Press(name);
        Settle();
    }
    void Back() { game->PressKey(engine::Key::Escape); }

    std::string Stored()
    {
        auto* settings = engine::SettingsStore::Current();
        return settings ? settings->Get("saved_state", "") : std::string();
    }

    std::unique_ptr<test_support::HeadlessGame> game;
};

} // namespace flow_test
