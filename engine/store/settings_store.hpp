#pragma once

#include "engine/core/standard_subsystem.hpp"
#include "engine/store/key_value_file.hpp"

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

/// Key-value strings kept in a file of the data folder. Changes stay in memory until Flush (the
/// destructor flushes what is pending). A flush writes only the keys changed through this store
/// over what the file holds then, so keys another writer flushed meanwhile are kept; the file is
/// replaced atomically, so a crash leaves either the previous or the new store on disk. A file
/// that cannot be read or decoded is reported with a warning and set aside under a new name
/// rather than overwritten.
///
/// The engine owns one per data folder (see AddStandardSubsystems); every part of the game that
/// keeps settings shares it through Current().
class SettingsStore : public StandardSubsystem<SettingsStore>
{
  public:
    static constexpr std::string_view fileName = "settings";

    /// Loads the store of `folder` (made, 0700, if missing).
    explicit SettingsStore(const std::filesystem::path& folder);
    ~SettingsStore() override;
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    std::optional<std::string> Find(std::string_view key) const;
    std::string Get(std::string_view key, std::string_view fallback = {}) const;
    bool Has(std::string_view key) const;
    void Set(std::string_view key, std::string_view value);
    /// True when the key was there.
    bool Delete(std::string_view key);

    /// Writes pending changes to disk. False, with a warning logged, when they could not be
    /// written; they stay pending and the next flush tries again.
    bool Flush();
    bool HasPendingChanges() const;

    const std::filesystem::path& FilePath() const;

  private:
    void Load();
    /// The entries on disk now, or nullopt (after a warning) when the file cannot be used.
    std::optional<KeyValueMap> ReadFile(bool setAsideWhenUnreadable);

    std::filesystem::path folder;
    std::filesystem::path file;
    KeyValueMap entries;
    // The keys changed since the last flush: a value to write, or nullopt for a deletion.
    std::map<std::string, std::optional<std::string>, std::less<>> changes;
    bool pending = false;
    // Set when the file on disk could be neither read nor moved aside: writing would destroy it.
    bool mustNotOverwrite = false;
};

} // namespace engine
