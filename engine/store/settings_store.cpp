#include "engine/store/settings_store.hpp"

#include "engine/core/engine.hpp"
#include "engine/log/format.hpp"
#include "engine/log/log.hpp"
#include "engine/store/atomic_file.hpp"
#include "engine/store/data_directory.hpp"

#include <chrono>

namespace engine {
namespace {

constexpr std::string_view fileKind = "chalice-settings";

#ifdef __EMSCRIPTEN__
constexpr bool threadsAvailable = false;
#else
constexpr bool threadsAvailable = true;
#endif

/// The entries on disk now, or nullopt when the file is missing or cannot be used; an unusable file
/// is set aside (or, when that fails too, `mustNotOverwrite` is set) with a warning for the caller.
std::optional<KeyValueMap> ReadStore(const std::filesystem::path& file, bool& mustNotOverwrite,
                                     std::vector<std::string>& warnings)
{
    std::string error;
    std::string bytes;
    AtomicFile::ReadResult result = AtomicFile::Read(file, bytes, error);
    if (result == AtomicFile::ReadResult::Missing)
    {
        return std::nullopt;
    }
    if (result == AtomicFile::ReadResult::Ok)
    {
        if (std::optional<KeyValueMap> decoded = KeyValueFile::Decode(fileKind, bytes))
        {
            return decoded;
        }
        error = "the file is damaged";
    }
    // Reached when the file could not be read or did not decode. It is moved away here because the
    // next write would replace it.
    std::string asideError;
    if (std::optional<std::filesystem::path> aside = AtomicFile::SetAside(file, "unreadable", asideError))
    {
        warnings.push_back(
            Format("Settings store {0}: {1}; kept it as {2} and started empty", file.string(), error, aside->string()));
    }
    else
    {
        mustNotOverwrite = true;
        warnings.push_back(
            Format("Settings store {0}: {1}, and {2}; settings will not be saved", file.string(), error, asideError));
    }
    return std::nullopt;
}

void Apply(KeyValueMap& entries, const std::map<std::string, std::optional<std::string>, std::less<>>& changes)
{
    for (const auto& [key, value] : changes)
    {
        if (value)
            entries.insert_or_assign(key, *value);
        else
            entries.erase(key);
    }
}

} // namespace

SettingsStore::SettingsStore(const std::filesystem::path& dataFolder) : folder(dataFolder), file(dataFolder / fileName)
{
    Load();
}

SettingsStore::~SettingsStore()
{
    // A failed background write puts its changes back into `changes`, so the flush below gives
    // them one more try.
    FinishBackgroundWrite();
    if (!changes.empty())
    {
        Flush();
    }
}

void SettingsStore::Load()
{
    std::string error;
    // Without a folder the store still works in memory, starting empty.
    if (!DataDirectory::Ensure(folder, error))
    {
        Log::Warning(Format("Settings store: {0}; settings will not be kept", error));
        return;
    }
    AtomicFile::RemoveLeftovers(file);
    std::vector<std::string> warnings;
    if (std::optional<KeyValueMap> stored = ReadStore(file, mustNotOverwrite, warnings)) entries = std::move(*stored);
    for (const std::string& warning : warnings)
        Log::Warning(warning);
}

std::optional<std::string> SettingsStore::Find(std::string_view key) const
{
    auto it = entries.find(key);
    if (it == entries.end())
    {
        return std::nullopt;
    }
    return it->second;
}

std::string SettingsStore::Get(std::string_view key, std::string_view fallback) const
{
    auto it = entries.find(key);
    return it == entries.end() ? std::string(fallback) : it->second;
}

bool SettingsStore::Has(std::string_view key) const
{
    return entries.contains(key);
}

void SettingsStore::Set(std::string_view key, std::string_view value)
{
    auto it = entries.find(key);
    if (it == entries.end())
    {
        entries.emplace(std::string(key), std::string(value));
    }
    else if (it->second != value)
    {
        it->second = value;
    }
    else
    {
        // Setting the value already held records no change, so it causes no write.
        return;
    }
    changes.insert_or_assign(std::string(key), std::string(value));
}

bool SettingsStore::Delete(std::string_view key)
{
    auto it = entries.find(key);
    if (it == entries.end())
    {
        return false;
    }
    entries.erase(it);
    // The deletion has to be recorded: the next write starts from the file's entries and would
    // otherwise bring the key back.
    changes.insert_or_assign(std::string(key), std::nullopt);
    return true;
}

SettingsStore::WriteResult SettingsStore::Write(const std::filesystem::path& folder, const std::filesystem::path& file,
                                                KeyValueMap entries, const Changes& changes)
{
    WriteResult result;
    std::string error;
    if (!DataDirectory::Ensure(folder, error))
    {
        result.warnings.push_back(Format("Settings store {0}: not saved: {1}", file.string(), error));
        return result;
    }
    // Another writer may have flushed keys of its own since this store read the file.
    if (std::optional<KeyValueMap> stored = ReadStore(file, result.mustNotOverwrite, result.warnings))
    {
        // The file's entries replace the copy passed in, and only the changed keys go on top: if
        // the file holds a=1 and b=2 and this store set a to 3, the result is a=3 and b=2.
        entries = std::move(*stored);
        Apply(entries, changes);
    }
    else if (result.mustNotOverwrite)
    {
        return result;
    }
    // With no usable file, `entries` is still the copy passed in. Set and Delete have already
    // updated it, so it is written whole without Apply.
    if (!AtomicFile::Write(file, KeyValueFile::Encode(fileKind, entries), 0600, error))
    {
        result.warnings.push_back(Format("Settings store {0}: not saved: {1}", file.string(), error));
        return result;
    }
    result.written = true;
    result.stored = std::move(entries);
    return result;
}

SettingsStore::Changes SettingsStore::TakeChanges()
{
    Changes taken;
    taken.swap(changes);
    return taken;
}

bool SettingsStore::TakeIn(WriteResult result, Changes written)
{
    for (const std::string& warning : result.warnings)
        Log::Warning(warning);
    if (result.mustNotOverwrite) mustNotOverwrite = true;
    lastWriteFailed = !result.written;
    if (!result.written)
    {
        // Keep them for the next flush, under any change made since this write began.
        changes.merge(written);
        return false;
    }
    DataDirectory::Persist();
    // What is on disk now, with the changes made since this write began still on top.
    entries = std::move(result.stored);
    Apply(entries, changes);
    return true;
}

bool SettingsStore::Flush()
{
    const bool earlierWritten = FinishBackgroundWrite();
    if (changes.empty())
    {
        return earlierWritten;
    }
    if (RefusesToOverwrite())
    {
        lastWriteFailed = true;
        return false;
    }
    Changes written = TakeChanges();
    WriteResult result = Write(folder, file, entries, written);
    return TakeIn(std::move(result), std::move(written));
}

void SettingsStore::FlushInBackground()
{
    if (!threadsAvailable)
    {
        Flush();
        return;
    }
    PollBackgroundWrite();
    if (inFlight.valid())
    {
        // One flag is enough: three calls during a write lead to one more write, carrying the
        // changes gathered by then.
        flushAgain = true;
        return;
    }
    StartBackgroundWrite();
}

void SettingsStore::StartBackgroundWrite()
{
    flushAgain = false;
    if (changes.empty())
    {
        return;
    }
    if (RefusesToOverwrite())
    {
        lastWriteFailed = true;
        return;
    }
    inFlightChanges = TakeChanges();
    inFlight = std::async(std::launch::async, &SettingsStore::Write, folder, file, entries, inFlightChanges);
}

bool SettingsStore::RefusesToOverwrite() const
{
    if (mustNotOverwrite)
        Log::Warning(Format("Settings store {0}: not saved, the unreadable file there is kept", file.string()));
    return mustNotOverwrite;
}

bool SettingsStore::TakeInBackgroundWrite()
{
    // get() waits for the thread and leaves `inFlight` invalid, which is how the other methods see
    // that no write is running.
    const bool written = TakeIn(inFlight.get(), std::move(inFlightChanges));
    inFlightChanges.clear();
    if (flushAgain)
    {
        StartBackgroundWrite();
    }
    return written;
}

void SettingsStore::PollBackgroundWrite()
{
    // A zero wait only asks whether the write has ended, so a frame does not wait for the disk.
    if (inFlight.valid() && inFlight.wait_for(std::chrono::seconds(0)) == std::future_status::ready)
    {
        TakeInBackgroundWrite();
    }
}

bool SettingsStore::FinishBackgroundWrite()
{
    bool written = true;
    // Loops because taking in one write can start the next; the result returned is that of the
    // last.
    while (inFlight.valid())
    {
        written = TakeInBackgroundWrite();
    }
    return written;
}

bool SettingsStore::BackgroundFlushInFlight()
{
    PollBackgroundWrite();
    return inFlight.valid();
}

bool SettingsStore::HasPendingChanges() const
{
    // Does not poll, so this stays true after a write has ended until its result is taken in.
    return !changes.empty() || inFlight.valid();
}

void SettingsStore::BeginFrame(Engine& /*engine*/)
{
    PollBackgroundWrite();
}

const std::filesystem::path& SettingsStore::FilePath() const
{
    return file;
}

} // namespace engine
