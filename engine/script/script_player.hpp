#pragma once
#include "engine/core/standard_subsystem.hpp"
#include "engine/log/log.hpp"
#include "engine/script/input_script.hpp"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Input;

/// Plays an input script into the Input subsystem, one step per frame, after the frame is drawn:
/// input it queues applies to the next frame, and a screenshot shows the frame just drawn.
/// Add it after the drawing subsystems.
class ScriptPlayer : public StandardSubsystem<ScriptPlayer>
{
  public:
    /// Saves the current frame to a PNG file; false on failure.
    using ScreenshotFn = std::function<bool(const std::string& path)>;

    /// `log` collects what expect-log looks through; give one made before the engine was set up
    /// so its lines count too, or none to collect from now on.
    ScriptPlayer(std::vector<ScriptCommand> commands, ScreenshotFn screenshot,
                 std::unique_ptr<LogCapture> log = nullptr);

    void Draw(Engine& engine) override;

    bool Finished() const { return next_ >= commands_.size() && !busy_; }
    /// True once a step failed at run time (a screenshot could not be written, an expected log
    /// line was missing).
    bool Failed() const { return failed_; }

  private:
    /// Runs the current command for this frame; true when it is done and the next may follow now.
    bool Run(const ScriptCommand& command, Engine& engine, Input& input);

    std::vector<ScriptCommand> commands_;
    ScreenshotFn screenshot_;
    std::size_t next_ = 0;
    // State of the command that spans frames.
    bool busy_ = false;
    int stage_ = 0;
    int framesLeft_ = 0;
    double startedAt_ = 0.0;
    bool failed_ = false;
    // Everything logged since the script was set up, for expect-log.
    std::unique_ptr<LogCapture> log_;
};

} // namespace engine
