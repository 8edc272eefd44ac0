#pragma once

#include "engine/core/standard_subsystem.hpp"
#include "engine/store/key_value_file.hpp"

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

/// Secrets, one string per named entry, kept apart from the settings in the subfolder
/// "credentials" of the data folder (0700). Each secret is encrypted with XChaCha20-Poly1305
/// under a random key made at the first write and kept in its own file; both files are 0600.
///
/// This keeps secrets out of the settings file, out of anything that copies or shows that file,
/// and away from other users of the machine. It does not protect against someone who can read
/// the user's own files (the key lies beside the secrets): it is not a system keyring.
/// The engine owns one (see AddStandardSubsystems), reached through Current().
class CredentialStore : public StandardSubsystem<CredentialStore>
{
  public:
    static constexpr std::string_view folderName = "credentials";
    static constexpr std::string_view secretsFileName = "secrets";
    static constexpr std::string_view keyFileName = "key";

    explicit CredentialStore(const std::filesystem::path& dataFolder);
    ~CredentialStore() override;
    CredentialStore(const CredentialStore&) = delete;
    CredentialStore& operator=(const CredentialStore&) = delete;

    /// nullopt when the entry is absent or cannot be decrypted (a warning is logged then).
    std::optional<std::string> Get(std::string_view name);
    bool Has(std::string_view name);
    /// Written to disk at once. False, with a warning logged, when it could not be written.
    bool Set(std::string_view name, std::string_view secret);
    /// True when the entry is gone from disk (also when it was never there).
    bool Delete(std::string_view name);

    const std::filesystem::path& Folder() const;

  private:
    bool LoadKey(bool createIfMissing);
    /// The stored entries, or nullopt (with a warning) when the file there can be neither read
    /// nor set aside.
    std::optional<KeyValueMap> ReadEntries();
    bool WriteEntries(const KeyValueMap& entries);
    std::filesystem::path SecretsFile() const;
    std::filesystem::path KeyFile() const;

    std::filesystem::path folder;
    std::array<unsigned char, 32> key{};
    bool keyLoaded = false;
    bool cryptoReady = false;
};

} // namespace engine
