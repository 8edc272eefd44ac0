#pragma once
#include <cstdint>

namespace engine {

/// The engine's clocks for the current frame. Game time is real time multiplied by the time scale.
struct Time
{
    /// Game seconds since the previous frame (the fixed step while physics steps run).
    float deltaTime = 0.0f;
    /// Real seconds since the previous frame, unaffected by the time scale.
    float unscaledDeltaTime = 0.0f;
    float fixedDeltaTime = 1.0f / 60.0f;
    float timeScale = 1.0f;
    /// Longest frame the game clock will account for, so a stall does not jump the game ahead.
    float maximumDeltaTime = 1.0f / 3.0f;
    /// Game seconds since start-up.
    double time = 0.0;
    /// Real seconds since start-up.
    double unscaledTime = 0.0;
    std::uint64_t frameCount = 0;
    /// Frames per second the main loop aims for; -1 runs as fast as the display allows. Never more
    /// than one frame per refresh of the display (60 a second when its rate is unknown).
    int targetFrameRate = -1;
};

} // namespace engine
