/*
 * Splits the login between two stores, the nick in the plain settings and the password in the
 * protected one. Either store may be absent, and each method then does what it can with the other.
 */
#include "portal/shell/settings/local_storage.hpp"

#include "engine/store/credential_store.hpp"
#include "engine/store/settings_store.hpp"

namespace Zelvor::Settings {

namespace {
constexpr const char* kUser = "user";
constexpr const char* kPassword = "password";
} // namespace

void LocalStorage::SaveCredentials(const Network::Data::Credentials& credentials)
{
    auto* settings = engine::SettingsStore::Current();
    auto* secrets = engine::CredentialStore::Current();
    if (secrets != nullptr) secrets->Set(kPassword, credentials.password);
    if (settings == nullptr) return;
    settings->Set(kUser, credentials.user);
    // Blanks the plain entry so that LoadCredentials cannot fall back on an outdated password.
    settings->Set(kPassword, "");
    settings->Flush();
}

Network::Data::Credentials LocalStorage::LoadCredentials()
{
    Network::Data::Credentials credentials;
    auto* settings = engine::SettingsStore::Current();
    auto* secrets = engine::CredentialStore::Current();
    if (settings != nullptr) credentials.user = settings->Get(kUser);
    if (secrets != nullptr) credentials.password = secrets->Get(kPassword).value_or("");
    if (credentials.password.empty() && settings != nullptr)
    {
        const std::string plain = settings->Get(kPassword);
        if (!plain.empty())
        {
            // Returned even when the move below fails; the plain entry then stays and the move is
            // tried again at the next load.
            credentials.password = plain;
            // The plain copy goes only once the protected one is safely written.
            if (secrets != nullptr && secrets->Set(kPassword, plain))
            {
                settings->Set(kPassword, "");
                settings->Flush();
            }
        }
    }
    return credentials;
}

void LocalStorage::ResetCredentials()
{
    // Comes before the settings check, so the password goes even without a settings store.
    // Blanking the plain entry below keeps LoadCredentials from moving it back.
    if (auto* secrets = engine::CredentialStore::Current()) secrets->Delete(kPassword);
    auto* settings = engine::SettingsStore::Current();
    if (settings == nullptr) return;
    settings->Set(kUser, "");
    settings->Set(kPassword, "");
    settings->Flush();
}

} // namespace Zelvor::Settings
