#pragma once
#include "engine/core/engine.hpp"
#include "engine/core/subsystem.hpp"

namespace engine {

/// Base of the engine's standard subsystems, giving each the one way to reach it:
///   if (Input* input = Input::Current()) ...
/// `T::Current()` is the current engine's T, or nullptr when there is no current engine or it has
/// no T (a logic test without drawing, a run without sound). Code that holds the engine uses
/// `engine.Get<T>()`.
template <class T> class StandardSubsystem : public Subsystem
{
  public:
    static T* Current()
    {
        Engine* engine = Engine::CurrentOrNull();
        return engine ? engine->Get<T>() : nullptr;
    }
};

} // namespace engine
