#pragma once

namespace engine {
class ComponentRegistry;
class FieldReader;
} // namespace engine

class ScreenFader;

/// The fader's designer values in scene data: duration, defaultFadeColor and the progression curve.
/// (Each scene binds the fader's overlay its own way, so the registration stays with the scene.)
void ReadScreenFaderFields(ScreenFader& fader, engine::FieldReader& f);

/// Registers the motion components for scene data: PopInOnEnable, ShrinkInOnEnable and Levitate.
void RegisterMotionComponents(engine::ComponentRegistry& types);
