#pragma once
#include "engine/core/component.hpp"
#include "engine/core/handle.hpp"

class IBattlefield;

/// A button on the table (a picture with a box area on its object): a press and release on it
/// calls the battlefield found among its parents, for the fight button and the result button.
class BattlefieldButton : public engine::Component
{
  public:
    enum class Action
    {
        FightButtonDown,
        ResultAcknowledged,
    };
    Action action = Action::FightButtonDown;

    void Press();

  protected:
    void Awake() override;
    void Update() override;

  private:
    bool PointerOver() const;

    engine::Handle<IBattlefield> battlefield_;
    bool pressed_ = false;
};
