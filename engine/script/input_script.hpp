#pragma once
#include "engine/core/math.hpp"
#include "engine/input/input.hpp"

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace engine {

/// One line of an input script. Coordinates are window pixels.
struct ScriptCommand
{
    enum class Kind
    {
        Frames,     // frames N: let N frames pass
        Wait,       // wait SECONDS: let that much real time pass
        Click,      // click X Y: press, then release on the next frame
        Press,      // press X Y
        Release,    // release X Y
        Drag,       // drag X1 Y1 X2 Y2 SECONDS: press, move evenly, release
        KeyPress,   // key NAME: key down, then up on the next frame
        KeyDown,    // key-down NAME: the key goes down and stays held
        KeyUp,      // key-up NAME
        Move,       // move X Y: the pointer moves there without a button (hover)
        TouchDown,  // touch-down ID X Y: finger ID touches the screen
        TouchMove,  // touch-move ID X Y
        TouchUp,    // touch-up ID X Y
        ExpectLog,  // expect-log TEXT: fails the run unless a log line so far contains TEXT
        Type,       // type TEXT: the rest of the line as typed text
        Screenshot, // screenshot PATH: save the last drawn frame as PNG
        Quit        // quit
    };
    Kind kind = Kind::Frames;
    int lineNumber = 0;
    int frames = 0;
    double seconds = 0.0;
    Vec2 from{0.0f};
    Vec2 to{0.0f};
    Key key = Key::Space;
    int finger = 0;
    std::string text;
};

struct ScriptParseResult
{
    std::vector<ScriptCommand> commands;
    /// "line N: what is wrong", one per bad line; the script is usable only when empty.
    std::vector<std::string> errors;
    bool Ok() const { return errors.empty(); }
};

/// Parses a script text. Blank lines and lines starting with '#' are skipped.
ScriptParseResult ParseInputScript(const std::string& text);
/// Reads and parses a file; a file that cannot be read gives one error.
ScriptParseResult LoadInputScript(const std::string& path);
/// The key for a script or command-line name (left, right, up, down, space, enter, escape, back,
/// backspace, tab), case-insensitive.
std::optional<Key> KeyFromName(std::string_view name);

} // namespace engine
