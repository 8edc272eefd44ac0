/*
 * Keeps named secrets in one encrypted file, with the key in a second file beside it. Set reads
 * all entries, seals the new secret and writes the whole map back; Get reads the file again on
 * each call and opens one entry. The key is loaded on first need and then stays in memory until
 * destruction. A damaged file is set aside rather than overwritten, and an operation that cannot
 * set it aside fails.
 */
#include "engine/store/credential_store.hpp"

#include "engine/core/engine.hpp"
#include "engine/log/format.hpp"
#include "engine/log/log.hpp"
#include "engine/store/atomic_file.hpp"
#include "engine/store/data_directory.hpp"

#include <sodium.h>
#include <sys/stat.h>
#include <vector>

namespace engine {
namespace {

constexpr std::string_view fileKind = "chalice-credentials";
constexpr std::size_t nonceSize = crypto_aead_xchacha20poly1305_ietf_NPUBBYTES;
constexpr std::size_t tagSize = crypto_aead_xchacha20poly1305_ietf_ABYTES;
// The header declares the key array with a literal 32; this ties that number to the cipher's key
// size.
static_assert(crypto_aead_xchacha20poly1305_ietf_KEYBYTES == 32);

// Binding the entry name into the tag keeps one entry's secret from being moved under another name.
std::string AssociatedData(std::string_view name)
{
    // Set and Get must build the same text. Changing it would make the entries already stored fail
    // to decrypt.
    return "chalice credential " + std::string(name);
}

std::string ToBase64(const std::vector<unsigned char>& bytes)
{
    // The library's length includes a closing null character: 3 bytes need 5 characters, of which
    // the last is dropped below.
    std::string text(sodium_base64_encoded_len(bytes.size(), sodium_base64_VARIANT_ORIGINAL), '\0');
    sodium_bin2base64(text.data(), text.size(), bytes.data(), bytes.size(), sodium_base64_VARIANT_ORIGINAL);
    text.resize(text.size() - 1);
    return text;
}

std::optional<std::vector<unsigned char>> FromBase64(std::string_view text)
{
    // Base64 turns 4 characters into at most 3 bytes, so the text's own length is always enough
    // room.
    std::vector<unsigned char> bytes(text.size());
    std::size_t length = 0;
    // With no characters to ignore and no end pointer, the whole text must be valid; trailing junk
    // makes the call fail.
    if (sodium_base642bin(bytes.data(), bytes.size(), text.data(), text.size(), nullptr, &length, nullptr,
                          sodium_base64_VARIANT_ORIGINAL) != 0)
    {
        return std::nullopt;
    }
    bytes.resize(length);
    return bytes;
}

} // namespace

CredentialStore::CredentialStore(const std::filesystem::path& dataFolder) : folder(dataFolder / folderName)
{
    // sodium_init returns 1 when the library was already started, which is no error.
    cryptoReady = sodium_init() >= 0;
    if (!cryptoReady)
    {
        Log::Error("Credential store: the crypto library failed to start; secrets cannot be kept");
    }
}

CredentialStore::~CredentialStore()
{
    // Unlike a plain memset, this is not dropped by the optimizer as a write to dying memory.
    sodium_memzero(key.data(), key.size());
}

const std::filesystem::path& CredentialStore::Folder() const
{
    return folder;
}

std::filesystem::path CredentialStore::SecretsFile() const
{
    return folder / secretsFileName;
}

std::filesystem::path CredentialStore::KeyFile() const
{
    return folder / keyFileName;
}

// Loads the key once and, if asked, makes one when there is none. A key file counts as valid only
// at exactly the key's length.
bool CredentialStore::LoadKey(bool createIfMissing)
{
    if (keyLoaded)
    {
        return true;
    }
    std::string bytes;
    std::string error;
    AtomicFile::ReadResult result = AtomicFile::Read(KeyFile(), bytes, error);
    if (result == AtomicFile::ReadResult::Ok && bytes.size() == key.size())
    {
        std::copy(bytes.begin(), bytes.end(), key.begin());
        // Wipes the second copy of the key before the string frees its memory.
        sodium_memzero(bytes.data(), bytes.size());
        keyLoaded = true;
        return true;
    }
    // A key that exists but cannot be read is not replaced, since the stored entries may still
    // depend on it.
    if (result == AtomicFile::ReadResult::Failed)
    {
        Log::Warning(Format("Credential store: {0}", error));
        return false;
    }
    if (result == AtomicFile::ReadResult::Ok)
    {
        std::string asideError;
        if (!AtomicFile::SetAside(KeyFile(), "damaged", asideError))
        {
            Log::Warning(Format("Credential store: the key file is damaged, and {0}", asideError));
            return false;
        }
        Log::Warning("Credential store: the key file was damaged and has been set aside");
    }
    // Reading never makes a key: a new one could not open entries that were sealed under another.
    if (!createIfMissing)
    {
        return false;
    }
    crypto_aead_xchacha20poly1305_ietf_keygen(key.data());
    std::string_view keyBytes(reinterpret_cast<const char*>(key.data()), key.size());
    // The key counts as loaded only once it is on disk; otherwise secrets could be sealed under a
    // key that is lost at exit.
    if (!AtomicFile::Write(KeyFile(), keyBytes, 0600, error))
    {
        Log::Warning(Format("Credential store: cannot write the key: {0}", error));
        sodium_memzero(key.data(), key.size());
        return false;
    }
    keyLoaded = true;
    return true;
}

std::optional<KeyValueMap> CredentialStore::ReadEntries()
{
    std::string bytes;
    std::string error;
    AtomicFile::ReadResult result = AtomicFile::Read(SecretsFile(), bytes, error);
    // No file yet means no entries, which is the normal state before the first Set.
    if (result == AtomicFile::ReadResult::Missing)
    {
        return KeyValueMap{};
    }
    if (result == AtomicFile::ReadResult::Ok)
    {
        if (std::optional<KeyValueMap> entries = KeyValueFile::Decode(fileKind, bytes))
        {
            return entries;
        }
        error = "the file is damaged";
    }
    std::string asideError;
    if (std::optional<std::filesystem::path> aside = AtomicFile::SetAside(SecretsFile(), "unreadable", asideError))
    {
        Log::Warning(
            Format("Credential store {0}: {1}; kept it as {2}", SecretsFile().string(), error, aside->string()));
        return KeyValueMap{};
    }
    Log::Warning(Format("Credential store {0}: {1}, and {2}", SecretsFile().string(), error, asideError));
    // Callers must stop here: going on with an empty map would overwrite the file that could not
    // be moved away.
    return std::nullopt;
}

bool CredentialStore::WriteEntries(const KeyValueMap& entries)
{
    std::string error;
    // The folder's mode is set again on each write, so a folder that already existed with wider
    // access is narrowed too.
    if (!DataDirectory::Ensure(folder, error) || ::chmod(folder.c_str(), 0700) != 0)
    {
        // chmod does not fill error, so an empty text is taken to mean that chmod failed.
        Log::Warning(Format("Credential store: {0}", error.empty() ? "cannot restrict " + folder.string() : error));
        return false;
    }
    if (!AtomicFile::Write(SecretsFile(), KeyValueFile::Encode(fileKind, entries), 0600, error))
    {
        Log::Warning(Format("Credential store: not saved: {0}", error));
        return false;
    }
    return true;
}

std::optional<std::string> CredentialStore::Get(std::string_view name)
{
    if (!cryptoReady)
    {
        return std::nullopt;
    }
    std::optional<KeyValueMap> entries = ReadEntries();
    if (!entries)
    {
        return std::nullopt;
    }
    auto it = entries->find(name);
    if (it == entries->end())
    {
        return std::nullopt;
    }
    std::optional<std::vector<unsigned char>> sealed = FromBase64(it->second);
    // The length test must come before the subtraction below, which would wrap around for a
    // shorter entry. An empty secret gives exactly nonce plus tag and passes.
    if (!sealed || sealed->size() < nonceSize + tagSize || !LoadKey(false))
    {
        Log::Warning(Format("Credential store: the entry \"{0}\" cannot be read", name));
        return std::nullopt;
    }
    std::string ad = AssociatedData(name);
    // The sealed form is nonce, ciphertext, tag. With a nonce of 24 and a tag of 16 bytes, 45
    // sealed bytes hold a secret of 5.
    std::string secret(sealed->size() - nonceSize - tagSize, '\0');
    unsigned long long length = 0;
    // Fails when the data was altered, the key differs or the entry was stored under another name.
    if (crypto_aead_xchacha20poly1305_ietf_decrypt(reinterpret_cast<unsigned char*>(secret.data()), &length, nullptr,
                                                   sealed->data() + nonceSize, sealed->size() - nonceSize,
                                                   reinterpret_cast<const unsigned char*>(ad.data()), ad.size(),
                                                   sealed->data(), key.data()) != 0)
    {
        Log::Warning(Format("Credential store: the entry \"{0}\" cannot be decrypted", name));
        return std::nullopt;
    }
    secret.resize(length);
    return secret;
}

bool CredentialStore::Has(std::string_view name)
{
    // Decrypts the entry in full, so one that is present but cannot be opened counts as absent and
    // logs a warning.
    return Get(name).has_value();
}

bool CredentialStore::Set(std::string_view name, std::string_view secret)
{
    std::optional<KeyValueMap> entries = cryptoReady ? ReadEntries() : std::nullopt;
    std::string error;
    // The order matters: the folder must exist and be restricted before LoadKey may write a new
    // key into it.
    if (!entries || !DataDirectory::Ensure(folder, error) || ::chmod(folder.c_str(), 0700) != 0 || !LoadKey(true))
    {
        Log::Warning(Format("Credential store: the entry \"{0}\" was not saved", name));
        return false;
    }
    std::vector<unsigned char> sealed(nonceSize + secret.size() + tagSize);
    // Each write draws a new nonce, even for the same name and secret, because a nonce must not
    // repeat under one key. It needs no secrecy and is stored in front of the ciphertext.
    randombytes_buf(sealed.data(), nonceSize);
    std::string ad = AssociatedData(name);
    unsigned long long length = 0;
    crypto_aead_xchacha20poly1305_ietf_encrypt(
        sealed.data() + nonceSize, &length, reinterpret_cast<const unsigned char*>(secret.data()), secret.size(),
        reinterpret_cast<const unsigned char*>(ad.data()), ad.size(), nullptr, sealed.data(), key.data());
    sealed.resize(nonceSize + length);
    (*entries)[std::string(name)] = ToBase64(sealed);
    return WriteEntries(*entries);
}

// Needs neither the key nor the crypto library, so an entry that can no longer be decrypted can
// still be removed.
bool CredentialStore::Delete(std::string_view name)
{
    std::optional<KeyValueMap> entries = ReadEntries();
    if (!entries)
    {
        return false;
    }
    auto it = entries->find(name);
    if (it == entries->end())
    {
        // Nothing to remove counts as success, and the file is not rewritten.
        return true;
    }
    entries->erase(it);
    return WriteEntries(*entries);
}

} // namespace engine
