#pragma once
#include "engine/core/component.hpp"
#include "engine/core/handle.hpp"
#include "engine/core/math.hpp"
#include "game/battle_table.hpp"

#include <string_view>

namespace engine {
class Animator;
class SpriteRenderer;
} // namespace engine

/// A button on the table (a picture with a box area on its object): a press and release on it
/// calls the battlefield found among its parents, for the fight button and the result button.
/// As the fight button it also has the button's looks: it fades and glides in pulsing when the
/// duel waits for it, and grows and fades away once pressed.
class BattlefieldButton : public IFightButton
{
  public:
    enum class Action
    {
        FightButtonDown,
        ResultAcknowledged,
    };
    static constexpr std::string_view fightButtonReadyAnimParam = "Pulse";
    static constexpr float fadeSeconds = 0.25f;
    static constexpr float glideDown = 0.5f;
    static constexpr float hideScale = 1.1f;

    Action action = Action::FightButtonDown;

    void Press();
    void Show() override;
    void Hide() override;

  protected:
    void Awake() override;
    void Update() override;

  private:
    bool PointerOver() const;
    void NoteRestingPlace();

    engine::Handle<IBattlefield> battlefield_;
    bool pressed_ = false;
    engine::Handle<engine::Animator> animator_;
    engine::Handle<engine::SpriteRenderer> visual_;
    bool restingPlaceNoted_ = false;
    engine::Vec3 restingPosition_{0.0f};
    engine::Vec3 restingScale_{1.0f};
};
