#pragma once
#include "engine/core/engine.hpp"
#include "engine/platform/image.hpp"
#include "engine/platform/standard_subsystems.hpp"
#include "tests/support/headless_engine.hpp"

#include <string>

namespace test_support {

/// A headless engine with every standard subsystem (drawing, input, UI events, physics, tweens,
/// audio, HTTP), on the virtual clock, for tests that play a scene as a player would: inject
/// pointer and key input, step frames, and look at the drawn frame.
class HeadlessGame : public HeadlessEngine
{
  public:
    explicit HeadlessGame(engine::EngineConfig config = {});

    engine::SceneManager& scenes() { return engine().scenes(); }
    const engine::StandardSubsystems& subsystems() const { return subsystems_; }

    /// Pointer down at a window position, one frame, up, one frame.
    void Click(engine::Vec2 position);
    /// Pointer down, moved evenly over the given frames, held still for holdFrames, up.
    void Drag(engine::Vec2 from, engine::Vec2 to, int frames = 12, int holdFrames = 0);
    /// Key down for one frame, then up for one frame.
    void PressKey(engine::Key key);
    void Type(const std::string& text);

    /// The last drawn frame (rasterised on demand).
    engine::Image Frame();
    /// Colour of one pixel of the last drawn frame as 0..255 channels.
    std::array<int, 4> PixelAt(int x, int y);
    bool SaveFrame(const std::string& path);

  private:
    engine::StandardSubsystems subsystems_;
};

} // namespace test_support
