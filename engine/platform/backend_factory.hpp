#pragma once
#include "engine/platform/audio_device.hpp"
#include "engine/platform/platform_backend.hpp"

#include <memory>

namespace engine {

class Engine;

// The one place that picks the platform backend: each backend folder under platform/ implements
// these, and the build compiles exactly one of them (SDL on desktop).

/// Adds the platform backend for the engine's configuration to the engine and returns it.
PlatformBackend& AddPlatformBackend(Engine& engine);

/// Opens the sound output; headless runs use a silent one unless the environment names another.
/// nullptr (logged) when no output at all can be opened.
std::unique_ptr<AudioDevice> OpenAudioDevice(bool headless);

} // namespace engine
