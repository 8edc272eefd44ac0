#include "progress/web_game_progress_sync.hpp"

#include "portal/net/rest_api.hpp"

GameProgressSyncImplementation& WebGameProgressSync::InUse()
{
    if (Zelvor::Network::RestAPI::UserLogged) return cloud_;
    return guest_;
}

void WebGameProgressSync::SaveSerializedProgress(const std::string& serializedProgress)
{
    InUse().SaveSerializedProgress(serializedProgress);
}

void WebGameProgressSync::LoadSerializedProgress(LoadCallback callback)
{
    InUse().LoadSerializedProgress(std::move(callback));
}

void WebGameProgressSync::ClearSavedProgress()
{
    InUse().ClearSavedProgress();
}

void WebGameProgressSync::SetAsideUnreadableProgress(const std::string& serializedProgress)
{
    InUse().SetAsideUnreadableProgress(serializedProgress);
}

bool WebGameProgressSync::SaveInFlight()
{
    // Asks both stores, because a sign-in or sign-out after a save changes what InUse picks while
    // the earlier store may still be writing.
    return cloud_.SaveInFlight() || guest_.SaveInFlight();
}

bool WebGameProgressSync::LastSaveFailed()
{
    return InUse().LastSaveFailed();
}
