// The browser build keeps no secrets: the page signs the player in and hands the game a session
// token, and a password kept in the browser's storage would be readable by any script of the
// origin. The store exists so that code written for the phones links, and says no.
#include "engine/log/log.hpp"
#include "engine/store/credential_store.hpp"

namespace engine {

CredentialStore::CredentialStore(const std::filesystem::path& dataFolder) : folder(dataFolder / folderName) {}

CredentialStore::~CredentialStore() = default;

std::optional<std::string> CredentialStore::Get(std::string_view /*name*/)
{
    return std::nullopt;
}

bool CredentialStore::Has(std::string_view /*name*/)
{
    return false;
}

bool CredentialStore::Set(std::string_view /*name*/, std::string_view /*secret*/)
{
    Log::Warning("Credential store: the web build keeps no secrets; nothing was saved");
    return false;
}

bool CredentialStore::Delete(std::string_view /*name*/)
{
    return true;
}

const std::filesystem::path& CredentialStore::Folder() const
{
    return folder;
}

} // namespace engine
