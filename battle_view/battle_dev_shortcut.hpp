#pragma once
#include "engine/core/component.hpp"
#include "engine/core/event.hpp"

/// A development button (the UI button on its object) that ends the battle at once, won or lost.
class BattleDevShortcut : public engine::Component
{
  public:
    enum class Action
    {
        InstaWin,
        InstaLoose,
    };
    Action action = Action::InstaWin;

    void Press();

  protected:
    void Start() override;

  private:
    engine::Subscription click_;
};
