#include "progress/local_game_progress_sync.hpp"

#include "engine/log/log.hpp"
#include "engine/store/settings_store.hpp"

namespace {

engine::SettingsStore* Settings(const char* operation)
{
    auto* settings = engine::SettingsStore::Current();
    if (!settings) engine::Log::Warning(std::string("LocalGameProgressSync: no settings store; ") + operation);
    return settings;
}

} // namespace

void LocalGameProgressSync::SaveSerializedProgress(const std::string& serializedProgress)
{
    auto* settings = Settings("progress not saved");
    if (!settings) return;
    settings->Set(key, serializedProgress);
    settings->FlushInBackground();
}

void LocalGameProgressSync::LoadSerializedProgress(LoadCallback callback)
{
    auto* settings = Settings("no stored progress");
    const std::string text = settings ? settings->Get(key, "") : std::string();
    // A missing store and a missing key both reach the callback as empty text, so the caller
    // cannot tell them apart.
    if (callback) callback(text);
}

void LocalGameProgressSync::ClearSavedProgress()
{
    auto* settings = Settings("nothing to clear");
    if (!settings) return;
    if (settings->Delete(key)) settings->FlushInBackground();
}

void LocalGameProgressSync::SetAsideUnreadableProgress(const std::string& serializedProgress)
{
    auto* settings = Settings("unreadable progress left in place");
    if (!settings) return;
    // The copy is set before the original is deleted, and one flush follows both changes.
    settings->Set(corruptKey, serializedProgress);
    settings->Delete(key);
    settings->FlushInBackground();
}

bool LocalGameProgressSync::SaveInFlight()
{
    auto* settings = engine::SettingsStore::Current();
    return settings != nullptr && settings->BackgroundFlushInFlight();
}

bool LocalGameProgressSync::LastSaveFailed()
{
    auto* settings = engine::SettingsStore::Current();
    return settings != nullptr && !settings->BackgroundFlushInFlight() && settings->LastWriteFailed();
}
