#pragma once

#include "engine/core/component.hpp"
#include "engine/core/event.hpp"

#include <string>

/// A scene component whose operations buttons below it can name (`<Thing>ButtonDown`).
class ButtonHandlerTarget
{
  public:
    virtual ~ButtonHandlerTarget() = default;
    /// Runs the operation of that name; false when this component has none.
    virtual bool HandleButton(const std::string& handler) = 0;
    /// True when HandleButton knows the name (checked once when a button starts).
    virtual bool HasButtonHandler(const std::string& handler) const = 0;
};

/// Binds the UiButton on its object to an operation of the nearest parent component that has
/// one by that name, as the designer names it in the scene data. A name no parent knows is
/// logged as an error when the button starts, and its presses do nothing.
class FlowButton : public engine::Component
{
  public:
    std::string handler;

  protected:
    void Start() override;

  private:
    void Pressed();

    engine::Subscription click_;
};
