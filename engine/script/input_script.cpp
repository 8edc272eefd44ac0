#include "engine/script/input_script.hpp"

#include "engine/core/char_conv.hpp"
#include "engine/log/format.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>

namespace engine {

namespace {

// The words are views into line, so they are valid only as long as its characters are. Runs of
// blanks count as one separator: "move  5 6" gives three words.
std::vector<std::string_view> SplitWords(std::string_view line)
{
    std::vector<std::string_view> words;
    std::size_t i = 0;
    while (i < line.size())
    {
        // The cast matters: isspace has undefined behaviour for negative char values, which bytes
        // above 127 can be.
        while (i < line.size() && std::isspace(static_cast<unsigned char>(line[i])))
            ++i;
        const std::size_t start = i;
        while (i < line.size() && !std::isspace(static_cast<unsigned char>(line[i])))
            ++i;
        // After trailing blanks start equals the line's size; this test keeps an empty word out of
        // the list.
        if (i > start) words.push_back(line.substr(start, i - start));
    }
    return words;
}

// Accepts a word only if the conversion uses all of it: "12px" stops at "p" and fails, and "2.5"
// read as int stops at the point and fails.
template <class T> std::optional<T> ParseNumber(std::string_view word)
{
    T value{};
    const auto* end = word.data() + word.size();
    const auto result = engine::FromChars(word.data(), end, value);
    if (result.ec != std::errc() || result.ptr != end) return std::nullopt;
    // Infinity and NaN are refused here. NaN would otherwise slip past callers' "less than 0"
    // checks, since every comparison with it is false.
    if constexpr (std::is_floating_point_v<T>)
        if (!std::isfinite(value)) return std::nullopt;
    return value;
}

std::string_view Trim(std::string_view text)
{
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.remove_suffix(1);
    return text;
}

// Parses `count` coordinates starting at words[first] into points; false when any is not a number.
bool ParsePoints(const std::vector<std::string_view>& words, std::size_t first, std::size_t count,
                 std::vector<float>& out)
{
    for (std::size_t i = 0; i < count; ++i)
    {
        // The index is not checked, so callers must verify the argument count first. On failure,
        // out may already hold the values that came before the bad word.
        auto value = ParseNumber<float>(words[first + i]);
        if (!value) return false;
        out.push_back(*value);
    }
    return true;
}

} // namespace

std::optional<Key> KeyFromName(std::string_view name)
{
    std::string lower(name);
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
    static const std::pair<const char*, Key> names[] = {
        {"left", Key::Left},
        {"right", Key::Right},
        {"up", Key::Up},
        {"down", Key::Down},
        {"space", Key::Space},
        {"enter", Key::Enter},
        {"return", Key::Enter},
        {"escape", Key::Escape},
        {"back", Key::Escape},
        {"esc", Key::Escape},
        {"backspace", Key::Backspace},
        {"tab", Key::Tab},
        {"f11", Key::F11},
        {"alt", Key::Alt},
        {"s", Key::S},
        {"1", Key::Digit1},
        {"2", Key::Digit2},
        {"3", Key::Digit3},
        {"4", Key::Digit4},
    };
    for (const auto& [keyName, key] : names)
        if (lower == keyName) return key;
    return std::nullopt;
}

// Verbs are matched exactly as written, in lower case, although key names ignore case. The
// commands keep the order of their lines.
ScriptParseResult ParseInputScript(const std::string& text)
{
    using Kind = ScriptCommand::Kind;
    ScriptParseResult result;
    std::istringstream lines(text);
    std::string raw;
    int lineNumber = 0;
    while (std::getline(lines, raw))
    {
        // Counted before blank and comment lines are skipped, so the numbers in messages match the
        // lines of the text.
        ++lineNumber;
        if (!raw.empty() && raw.back() == '\r') raw.pop_back();
        const std::string_view line = Trim(raw);
        // A trimmed line that is not empty has at least one word, which makes words.front() below
        // valid.
        if (line.empty() || line.front() == '#') continue;
        const auto words = SplitWords(line);
        const std::string_view verb = words.front();
        // Records the error and nothing more; each branch must follow it with continue, or the
        // half-filled command would be added.
        auto fail = [&](std::string_view why) {
            result.errors.push_back(Format("line {0}: {1}: \"{2}\"", lineNumber, why, line));
        };
        auto expectArgs = [&](std::size_t count, std::string_view usage) {
            // The verb is not counted as an argument, so "quit" expects 0 and "drag" expects 5.
            // The subtraction cannot wrap because the verb is there.
            if (words.size() - 1 == count) return true;
            fail(Format("expected \"{0}\"", usage));
            return false;
        };

        ScriptCommand command;
        command.lineNumber = lineNumber;
        std::vector<float> numbers;
        if (verb == "frames")
        {
            if (!expectArgs(1, "frames N")) continue;
            auto n = ParseNumber<int>(words[1]);
            // 0 is allowed and makes the command finish without waiting for a frame.
            if (!n || *n < 0)
            {
                fail("frame count must be a whole number of at least 0");
                continue;
            }
            command.kind = Kind::Frames;
            command.frames = *n;
        }
        else if (verb == "wait")
        {
            if (!expectArgs(1, "wait SECONDS")) continue;
            auto s = ParseNumber<double>(words[1]);
            if (!s || *s < 0)
            {
                fail("seconds must be a number of at least 0");
                continue;
            }
            command.kind = Kind::Wait;
            command.seconds = *s;
        }
        else if (verb == "click" || verb == "press" || verb == "release")
        {
            if (!expectArgs(2, Format("{0} X Y", verb))) continue;
            if (!ParsePoints(words, 1, 2, numbers))
            {
                fail("coordinates must be numbers");
                continue;
            }
            command.kind = verb == "click" ? Kind::Click : verb == "press" ? Kind::Press : Kind::Release;
            // A command with one point stores it in both from and to; a drag is the case where
            // they differ.
            command.from = command.to = {numbers[0], numbers[1]};
        }
        else if (verb == "drag")
        {
            if (!expectArgs(5, "drag X1 Y1 X2 Y2 SECONDS")) continue;
            // The order of the tests matters: numbers[4] exists only if ParsePoints succeeded.
            // "drag 10 20 110 20 0.5" gives from (10, 20), to (110, 20) and 0.5 seconds.
            if (!ParsePoints(words, 1, 5, numbers) || numbers[4] < 0)
            {
                fail("coordinates and seconds must be numbers, seconds at least 0");
                continue;
            }
            command.kind = Kind::Drag;
            command.from = {numbers[0], numbers[1]};
            command.to = {numbers[2], numbers[3]};
            command.seconds = numbers[4];
        }
        else if (verb == "move")
        {
            if (!expectArgs(2, "move X Y")) continue;
            if (!ParsePoints(words, 1, 2, numbers))
            {
                fail("coordinates must be numbers");
                continue;
            }
            command.kind = Kind::Move;
            command.from = command.to = {numbers[0], numbers[1]};
        }
        else if (verb == "touch-down" || verb == "touch-move" || verb == "touch-up")
        {
            if (!expectArgs(3, Format("{0} ID X Y", verb))) continue;
            auto finger = ParseNumber<int>(words[1]);
            if (!finger || *finger < 0)
            {
                fail("finger id must be a whole number of at least 0");
                continue;
            }
            // The finger id takes words[1], so the coordinates start at index 2.
            if (!ParsePoints(words, 2, 2, numbers))
            {
                fail("coordinates must be numbers");
                continue;
            }
            command.kind = verb == "touch-down"   ? Kind::TouchDown
                           : verb == "touch-move" ? Kind::TouchMove
                                                  : Kind::TouchUp;
            command.finger = *finger;
            command.from = command.to = {numbers[0], numbers[1]};
        }
        else if (verb == "key" || verb == "key-down" || verb == "key-up")
        {
            if (!expectArgs(1, Format("{0} NAME", verb))) continue;
            auto key = KeyFromName(words[1]);
            if (!key)
            {
                fail("unknown key (left, right, up, down, space, enter, escape, back, backspace, tab)");
                continue;
            }
            command.kind = verb == "key" ? Kind::KeyPress : verb == "key-down" ? Kind::KeyDown : Kind::KeyUp;
            command.key = *key;
        }
        else if (verb == "type")
        {
            // The text is everything after "type " as written, inner spaces included.
            const std::size_t at = line.find_first_of(" \t");
            // The line has been trimmed, so if it holds no blank there is nothing after the verb.
            if (at == std::string_view::npos)
            {
                fail("expected \"type TEXT\"");
                continue;
            }
            command.kind = Kind::Type;
            // Blanks between the verb and the text are dropped, inner ones kept: "type  a  b"
            // gives "a  b". Typed text therefore cannot begin or end with a blank.
            command.text = std::string(Trim(line.substr(at)));
        }
        else if (verb == "expect-log")
        {
            const std::size_t at = line.find_first_of(" \t");
            if (at == std::string_view::npos)
            {
                fail("expected \"expect-log TEXT\"");
                continue;
            }
            command.kind = Kind::ExpectLog;
            // Taken from the line rather than from words, so inner spacing is kept and must match
            // the log line exactly.
            command.text = std::string(Trim(line.substr(at)));
        }
        else if (verb == "screenshot")
        {
            if (words.size() < 2)
            {
                fail("expected \"screenshot PATH\"");
                continue;
            }
            command.kind = Kind::Screenshot;
            // The whole rest of the line is the path, so a path may contain spaces.
            command.text = std::string(Trim(line.substr(line.find_first_of(" \t"))));
        }
        else if (verb == "quit")
        {
            if (!expectArgs(0, "quit")) continue;
            command.kind = Kind::Quit;
        }
        else
        {
            fail("unknown command");
            continue;
        }
        // Reached only by lines that passed their checks, since each failing branch continues the
        // loop.
        result.commands.push_back(std::move(command));
    }
    return result;
}

// Keeps the parser's error format: a file that cannot be opened comes back as a result with one
// error and no commands. An empty file is no error and gives an empty script.
ScriptParseResult LoadInputScript(const std::string& path)
{
    // Binary mode leaves line endings as stored; the parser drops the '\r' of a "\r\n" pair.
    std::ifstream file(path, std::ios::binary);
    if (!file)
    {
        ScriptParseResult result;
        result.errors.push_back(Format("cannot read script file \"{0}\"", path));
        return result;
    }
    std::ostringstream text;
    text << file.rdbuf();
    return ParseInputScript(text.str());
}

} // namespace engine
