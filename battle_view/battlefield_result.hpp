#pragma once
#include "battle_view/scene_ref.hpp"
#include "engine/anim/animator.hpp"
#include "engine/core/math.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "game/battle_table.hpp"

/// The duel's result: a picture per side and the player's result button, which acknowledges it.
class BattlefieldResult : public IBattlefieldResult
{
  public:
    static constexpr const char* resultAcknowledgedAnimParam = "Pulse";

    SceneRef<engine::SpriteRenderer> visualHussites;
    SceneRef<engine::SpriteRenderer> visualCrusaders;
    SceneRef<engine::SpriteRenderer> visualPlayer;
    SceneRef<engine::Animator> visualPlayerAnim;

    /// The result button: the parent object of visualPlayer.
    engine::GameObject* VisualPlayerButton() const override;

    void ShowFightResult(GameController::GameFaction defeatedFaction) override;
    void Hide() override;
    void HideImmediate() override;

  protected:
    void Awake() override;
    void OnEnable() override;

  private:
    void SetPulse(bool pulse);

    engine::Vec3 hussitesHome_{0.0f};
    engine::Vec3 crusadersHome_{0.0f};
    engine::Vec3 buttonHome_{0.0f};
};
