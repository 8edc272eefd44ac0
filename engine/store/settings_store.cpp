#include "engine/store/settings_store.hpp"

#include "engine/core/engine.hpp"
#include "engine/log/format.hpp"
#include "engine/log/log.hpp"
#include "engine/store/atomic_file.hpp"
#include "engine/store/data_directory.hpp"

namespace engine {
namespace {
constexpr std::string_view fileKind = "chalice-settings";
}

SettingsStore::SettingsStore(const std::filesystem::path& dataFolder) : folder(dataFolder), file(dataFolder / fileName)
{
    Load();
}

SettingsStore::~SettingsStore()
{
    if (pending)
    {
        Flush();
    }
}

void SettingsStore::Load()
{
    std::string error;
    if (!DataDirectory::Ensure(folder, error))
    {
        Log::Warning(Format("Settings store: {0}; settings will not be kept", error));
        return;
    }
    AtomicFile::RemoveLeftovers(file);
    if (std::optional<KeyValueMap> stored = ReadFile(true)) entries = std::move(*stored);
}

std::optional<KeyValueMap> SettingsStore::ReadFile(bool setAsideWhenUnreadable)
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
    if (!setAsideWhenUnreadable)
    {
        return std::nullopt;
    }
    std::string asideError;
    if (std::optional<std::filesystem::path> aside = AtomicFile::SetAside(file, "unreadable", asideError))
    {
        Log::Warning(
            Format("Settings store {0}: {1}; kept it as {2} and started empty", file.string(), error, aside->string()));
    }
    else
    {
        mustNotOverwrite = true;
        Log::Warning(
            Format("Settings store {0}: {1}, and {2}; settings will not be saved", file.string(), error, asideError));
    }
    return std::nullopt;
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
        return;
    }
    changes.insert_or_assign(std::string(key), std::string(value));
    pending = true;
}

bool SettingsStore::Delete(std::string_view key)
{
    auto it = entries.find(key);
    if (it == entries.end())
    {
        return false;
    }
    entries.erase(it);
    changes.insert_or_assign(std::string(key), std::nullopt);
    pending = true;
    return true;
}

bool SettingsStore::Flush()
{
    if (!pending)
    {
        return true;
    }
    if (mustNotOverwrite)
    {
        Log::Warning(Format("Settings store {0}: not saved, the unreadable file there is kept", file.string()));
        return false;
    }
    std::string error;
    if (!DataDirectory::Ensure(folder, error))
    {
        Log::Warning(Format("Settings store {0}: not saved: {1}", file.string(), error));
        return false;
    }
    // Another writer may have flushed keys of its own since this store read the file.
    KeyValueMap merged = entries;
    if (std::optional<KeyValueMap> stored = ReadFile(true))
    {
        merged = std::move(*stored);
        for (const auto& [key, value] : changes)
        {
            if (value)
                merged.insert_or_assign(key, *value);
            else
                merged.erase(key);
        }
    }
    else if (mustNotOverwrite)
    {
        return false;
    }
    if (!AtomicFile::Write(file, KeyValueFile::Encode(fileKind, merged), 0600, error))
    {
        Log::Warning(Format("Settings store {0}: not saved: {1}", file.string(), error));
        return false;
    }
    DataDirectory::Persist();
    entries = std::move(merged);
    changes.clear();
    pending = false;
    return true;
}

bool SettingsStore::HasPendingChanges() const
{
    return pending;
}

const std::filesystem::path& SettingsStore::FilePath() const
{
    return file;
}

} // namespace engine
