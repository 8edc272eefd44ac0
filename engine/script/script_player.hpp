#pragma once
#include "engine/core/standard_subsystem.hpp"
#include "engine/script/input_script.hpp"

#include <functional>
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

    ScriptPlayer(std::vector<ScriptCommand> commands, ScreenshotFn screenshot);

    void Draw(Engine& engine) override;

    bool Finished() const { return next_ >= commands_.size() && !busy_; }
    /// True once a step failed at run time (a screenshot could not be written).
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
};

} // namespace engine
