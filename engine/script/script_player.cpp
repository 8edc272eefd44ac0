/*
 * Plays a list of script commands against the running engine, resuming once per drawn frame. Draw
 * keeps calling Run on the current command: false means wait for the next frame, true moves on,
 * possibly to another command in the same frame. Commands that span frames keep their progress in
 * busy_, stage_, framesLeft_ and startedAt_, which is why Draw resets the first two between
 * commands. A failed step sets failed_, which decides the exit code a later quit asks for.
 */
#include "engine/script/script_player.hpp"

#include "engine/core/engine.hpp"
#include "engine/input/input.hpp"
#include "engine/log/format.hpp"
#include "engine/log/log.hpp"

#include <algorithm>

namespace engine {

// Without a log a new capture starts here, so expect-log then sees nothing logged earlier.
ScriptPlayer::ScriptPlayer(std::vector<ScriptCommand> commands, ScreenshotFn screenshot,
                           std::unique_ptr<LogCapture> log)
    : commands_(std::move(commands)), screenshot_(std::move(screenshot)),
      log_(log ? std::move(log) : std::make_unique<LogCapture>())
{
}

void ScriptPlayer::Draw(Engine& engine)
{
    Input* input = engine.Get<Input>();
    // Without an Input subsystem no command runs, and the script stays where it is.
    if (!input) return;
    while (next_ < commands_.size())
    {
        const ScriptCommand& command = commands_[next_];
        if (!Run(command, engine, *input)) return; // the command goes on next frame
        ++next_;
        busy_ = false;
        stage_ = 0;
        // Leaves the remaining commands alone in this call once a quit is requested, by quit or by
        // a failed expect-log.
        if (engine.QuitRequested()) return;
    }
}

bool ScriptPlayer::Run(const ScriptCommand& command, Engine& engine, Input& input)
{
    using Kind = ScriptCommand::Kind;
    const double now = engine.time().unscaledTime;
    // True on the first call for a command; Frames and Wait use it to set their start values once.
    const bool first = !busy_;
    busy_ = true;
    switch (command.kind)
    {
    case Kind::Frames:
        if (first) framesLeft_ = command.frames;
        // Returns false N times: for "frames 2" the tested values are 2, 1 and 0, so the third
        // call finishes. "frames 0" finishes at once.
        return framesLeft_-- <= 0;
    case Kind::Wait:
        if (first) startedAt_ = now;
        // The small tolerance keeps a rounding error from costing an extra frame: 0.4999999999
        // elapsed satisfies "wait 0.5".
        return now - startedAt_ >= command.seconds - 1e-9;
    case Kind::Press:
    case Kind::Release:
        // Input queued now lands in the next frame; the next command waits for that frame.
        if (stage_++ == 0)
        {
            input.QueuePointerMove(command.from);
            command.kind == Kind::Press ? input.QueuePointerDown(command.from) : input.QueuePointerUp(command.from);
            return false;
        }
        return true;
    case Kind::Click:
        // Three calls: queue the press, queue the release one frame later, then finish once the
        // frame that receives the release has been drawn. KeyPress below follows the same pattern.
        if (stage_ == 0)
        {
            input.QueuePointerMove(command.from);
            input.QueuePointerDown(command.from);
        }
        else if (stage_ == 1)
            input.QueuePointerUp(command.from);
        return stage_++ >= 2;
    case Kind::KeyPress:
        if (stage_ == 0)
            input.QueueKey(command.key, true);
        else if (stage_ == 1)
            input.QueueKey(command.key, false);
        return stage_++ >= 2;
    case Kind::KeyDown:
    case Kind::KeyUp:
        if (stage_++ == 0)
        {
            input.QueueKey(command.key, command.kind == Kind::KeyDown);
            return false;
        }
        return true;
    case Kind::Move:
        if (stage_++ == 0)
        {
            input.QueuePointerMove(command.from);
            return false;
        }
        return true;
    case Kind::TouchDown:
    case Kind::TouchMove:
    case Kind::TouchUp:
        if (stage_++ == 0)
        {
            const TouchPhase phase = command.kind == Kind::TouchDown   ? TouchPhase::Began
                                     : command.kind == Kind::TouchMove ? TouchPhase::Moved
                                                                       : TouchPhase::Ended;
            input.QueueTouch(command.finger, command.from, phase);
            return false;
        }
        return true;
    case Kind::ExpectLog:
    {
        // Looks once at the lines captured so far and does not wait for the text to appear.
        const auto lines = log_->Lines();
        const bool found = std::any_of(lines.begin(), lines.end(), [&](const LogLine& logged) {
            return logged.text.find(command.text) != std::string::npos;
        });
        if (!found)
        {
            Log::Error(Format("Script line {0}: no log line contains \"{1}\"", command.lineNumber, command.text));
            failed_ = true;
            engine.RequestQuit(1);
        }
        return true;
    }
    case Kind::Type:
        if (stage_++ == 0)
        {
            input.QueueText(command.text);
            return false;
        }
        return true;
    case Kind::Drag:
    {
        if (stage_ == 0)
        {
            input.QueuePointerMove(command.from);
            input.QueuePointerDown(command.from);
            startedAt_ = now;
            stage_ = 1;
            return false;
        }
        if (stage_ == 1)
        {
            // A duration of 0 jumps straight to the end and avoids a division by zero. For a drag
            // from (10, 20) to (110, 20) over 0.5 seconds, 0.25 seconds in gives t = 0.5 and the
            // point (60, 20).
            const double t = command.seconds <= 0 ? 1.0 : std::clamp((now - startedAt_) / command.seconds, 0.0, 1.0);
            input.QueuePointerMove(command.from + (command.to - command.from) * static_cast<float>(t));
            // The release waits for the next call, so one frame receives the pointer at its end
            // point with the button still down.
            if (t >= 1.0) stage_ = 2;
            return false;
        }
        if (stage_ == 2)
        {
            input.QueuePointerUp(command.to);
            stage_ = 3;
            return false;
        }
        return true;
    }
    case Kind::Screenshot:
        // An empty screenshot function counts as a failure too. Unlike a missing log line, this
        // does not request a quit; the script plays on.
        if (!screenshot_ || !screenshot_(command.text))
        {
            Log::Error(Format("Script line {0}: could not save screenshot \"{1}\"", command.lineNumber, command.text));
            failed_ = true;
        }
        return true;
    case Kind::Quit:
        engine.RequestQuit(failed_ ? 1 : 0);
        return true;
    }
    return true;
}

} // namespace engine
