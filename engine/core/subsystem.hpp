#pragma once

namespace engine {

class Engine;

/// A facility the engine drives once per frame (input, physics, tweens, drawing, audio, HTTP...).
/// Within a phase, subsystems run in the order they were added.
class Subsystem
{
  public:
    virtual ~Subsystem() = default;

    /// After the clocks advance, before any component runs (read input, deliver HTTP replies).
    virtual void BeginFrame(Engine& /*engine*/) {}
    /// After the components' FixedUpdate, once per physics step.
    virtual void FixedStep(Engine& /*engine*/, float /*stepSeconds*/) {}
    /// After Update, the timed sequences and LateUpdate (tweens, animators).
    virtual void AfterUpdate(Engine& /*engine*/) {}
    /// After destructions and scene loads: draw the frame.
    virtual void Draw(Engine& /*engine*/) {}
    /// Last thing in a frame (present, pace the frame).
    virtual void EndFrame(Engine& /*engine*/) {}
};

} // namespace engine
