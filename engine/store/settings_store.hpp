#pragma once

#include "engine/core/standard_subsystem.hpp"
#include "engine/store/key_value_file.hpp"

#include <filesystem>
#include <future>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

/// Key-value strings kept in a file of the data folder. Changes stay in memory until a flush (the
/// destructor flushes what is pending). A flush writes only the keys changed through this store
/// over what the file holds then, so keys another writer flushed meanwhile are kept; the file is
/// replaced atomically, so a crash leaves either the previous or the new store on disk. A file
/// that cannot be read or decoded is reported with a warning and set aside under a new name
/// rather than overwritten.
///
/// Writing to disk and syncing it can take hundreds of milliseconds on a busy disk, so a game that
/// saves while it animates uses FlushInBackground: the write runs on a thread of its own while the
/// store goes on answering and taking changes, and the frame that follows its end takes in the
/// result (warnings are logged then, on the main thread).
///
/// The engine owns one per data folder (see AddStandardSubsystems); every part of the game that
/// keeps settings shares it through Current().
class SettingsStore : public StandardSubsystem<SettingsStore>
{
  public:
    static constexpr std::string_view fileName = "settings";

    /// Loads the store of `folder` (made, 0700, if missing).
    explicit SettingsStore(const std::filesystem::path& folder);
    /// Waits for a background write, then writes what is still pending.
    ~SettingsStore() override;
    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    std::optional<std::string> Find(std::string_view key) const;
    std::string Get(std::string_view key, std::string_view fallback = {}) const;
    bool Has(std::string_view key) const;
    void Set(std::string_view key, std::string_view value);
    /// True when the key was there.
    bool Delete(std::string_view key);

    /// Writes pending changes to disk before returning (after a background write in flight has
    /// ended). False, with a warning logged, when they could not be written; they stay pending and
    /// the next flush tries again.
    bool Flush();
    /// Starts writing the pending changes on a background thread and returns at once. A call while
    /// a write is in flight writes again once it has ended, so the last change always reaches the
    /// disk. Where there are no threads (the web build) it flushes before returning.
    void FlushInBackground();
    /// True while changes handed to FlushInBackground are not yet known to be on disk. Takes in the
    /// result of a write that has ended, so polling it each frame is enough to see the end.
    bool BackgroundFlushInFlight();
    /// Changes not yet known to be on disk, whether waiting for a flush or being written.
    bool HasPendingChanges() const;
    /// True when the last write that ended (or was refused) left its changes off the disk: a
    /// read-only or full disk, a data folder that is gone. The changes stay pending for the next
    /// flush; a write that lands clears this.
    bool LastWriteFailed() const { return lastWriteFailed; }

    const std::filesystem::path& FilePath() const;

    /// Takes in a background write that has ended.
    void BeginFrame(Engine& engine) override;

  private:
    using Changes = std::map<std::string, std::optional<std::string>, std::less<>>;
    /// What a write did, for the main thread to take in.
    struct WriteResult
    {
        bool written = false;
        // The entries now on disk, when written.
        KeyValueMap stored;
        bool mustNotOverwrite = false;
        std::vector<std::string> warnings;
    };
    /// Reads, merges and writes the file; touches nothing of the store, so it may run on any thread.
    static WriteResult Write(const std::filesystem::path& folder, const std::filesystem::path& file,
                             KeyValueMap entries, const Changes& changes);

    void Load();
    /// Hands the pending changes to a write: they leave `changes`, so later ones are told apart.
    Changes TakeChanges();
    void StartBackgroundWrite();
    /// Applies a finished write's outcome; true when the changes it carried are on disk.
    bool TakeIn(WriteResult result, Changes written);
    /// Takes in the background write (waiting for it) and starts the one asked for meanwhile.
    bool TakeInBackgroundWrite();
    /// True, with a warning, when the file on disk must be kept and nothing may be written.
    bool RefusesToOverwrite() const;
    /// Waits for a background write in flight and takes it in; true when there was none or it
    /// succeeded.
    bool FinishBackgroundWrite();
    void PollBackgroundWrite();

    std::filesystem::path folder;
    std::filesystem::path file;
    KeyValueMap entries;
    // The keys changed since the last flush began: a value to write, or nullopt for a deletion.
    Changes changes;
    // Set when the file on disk could be neither read nor moved aside: writing would destroy it.
    bool mustNotOverwrite = false;

    // The write running on its own thread and the changes it carries.
    std::future<WriteResult> inFlight;
    Changes inFlightChanges;
    bool flushAgain = false;
    bool lastWriteFailed = false;
};

} // namespace engine
