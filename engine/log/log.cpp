/*
 * Sends each message to stderr, to an open file and to the registered captures, in that order. The
 * sinks live in one shared LogState, and its mutex also guards the lines inside every LogCapture.
 * That mutex is not recursive, so code that holds it must not call back into Log or the public
 * LogCapture methods.
 */
#include "engine/log/log.hpp"

#include "engine/log/timestamp.hpp"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <mutex>

namespace engine {
namespace {

struct LogState
{
    std::mutex mutex;
    std::FILE* file = nullptr;
    bool stderrEnabled = true;
    std::vector<LogCapture*> captures;
};

// Built on first use, so messages from static constructors work too; the language makes that first
// use thread-safe.
LogState& State()
{
    // Never destroyed: messages written by static destructors must still find it.
    static auto* state = new LogState();
    return *state;
}

// A warning "low space" becomes "[warning] low space" plus a line break. Captures get the bare
// text instead.
std::string Prefixed(LogLevel level, std::string_view text)
{
    std::string line = "[";
    line += LogLevelName(level);
    line += "] ";
    line += text;
    line += '\n';
    return line;
}

} // namespace

std::string_view LogLevelName(LogLevel level)
{
    switch (level)
    {
    case LogLevel::Info:
        return "info";
    case LogLevel::Warning:
        return "warning";
    case LogLevel::Error:
        return "error";
    }
    return "unknown";
}

void Log::Info(std::string_view text)
{
    Write(LogLevel::Info, text);
}

void Log::Warning(std::string_view text)
{
    Write(LogLevel::Warning, text);
}

void Log::Error(std::string_view text)
{
    Write(LogLevel::Error, text);
}

void Log::Write(LogLevel level, std::string_view text)
{
    LogState& state = State();
    std::string line = Prefixed(level, text);
    std::lock_guard lock(state.mutex);
    if (state.stderrEnabled)
    {
        std::fwrite(line.data(), 1, line.size(), stderr);
    }
    if (state.file != nullptr)
    {
        // Stamped under the lock, so the stamps are taken in the order the lines are written.
        std::string stamped = UtcTimestamp() + " " + line;
        std::fwrite(stamped.data(), 1, stamped.size(), state.file);
        std::fflush(state.file);
    }
    for (LogCapture* capture : state.captures)
    {
        capture->Append(level, text);
    }
}

bool Log::OpenFile(const std::filesystem::path& path)
{
    // The "e" sets close-on-exec, so programs started from this process do not inherit the log
    // file.
    std::FILE* file = std::fopen(path.c_str(), "ae");
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    if (file == nullptr)
    {
        // Written directly because Write would lock the held mutex again; it therefore appears
        // even when stderr is muted.
        std::string line = Prefixed(LogLevel::Warning, "Cannot open the log file " + path.string());
        std::fwrite(line.data(), 1, line.size(), stderr);
        return false;
    }
    if (state.file != nullptr)
    {
        std::fclose(state.file);
    }
    state.file = file;
    return true;
}

void Log::CloseFile()
{
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    if (state.file != nullptr)
    {
        std::fclose(state.file);
        state.file = nullptr;
    }
}

void Log::SetStderrEnabled(bool enabled)
{
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    state.stderrEnabled = enabled;
}

LogCapture::LogCapture()
{
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    // The log keeps this raw address until the destructor erases it.
    state.captures.push_back(this);
}

// Taking the mutex waits for a Write in progress, so no thread is still appending when `lines` is
// destroyed.
LogCapture::~LogCapture()
{
    LogState& state = State();
    std::lock_guard lock(state.mutex);
    std::erase(state.captures, this);
}

// Returns a copy, since another thread's message may grow the vector once the lock is gone.
std::vector<LogLine> LogCapture::Lines() const
{
    std::lock_guard lock(State().mutex);
    return lines;
}

std::vector<std::string> LogCapture::Texts(LogLevel level) const
{
    std::lock_guard lock(State().mutex);
    std::vector<std::string> texts;
    for (const LogLine& line : lines)
    {
        if (line.level == level)
        {
            texts.push_back(line.text);
        }
    }
    return texts;
}

// Compares whole texts: "space" does not match a message "low space".
bool LogCapture::Contains(LogLevel level, std::string_view text) const
{
    std::lock_guard lock(State().mutex);
    return std::any_of(lines.begin(), lines.end(),
                       [&](const LogLine& line) { return line.level == level && line.text == text; });
}

void LogCapture::Clear()
{
    std::lock_guard lock(State().mutex);
    lines.clear();
}

// Called from Write with the mutex already held, so it takes no lock itself.
void LogCapture::Append(LogLevel level, std::string_view text)
{
    lines.push_back(LogLine{level, std::string(text)});
}

} // namespace engine
