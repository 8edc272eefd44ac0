#pragma once

#include "progress/game_progress_sync_implementation.hpp"

#include <cstdint>

/// The progress text in one cloud slot of the portal's app-state service, kept only while a user
/// is logged in to the portal. Answers arrive later, on the app-state event hubs; a failed save is
/// only logged (the slot keeps the last text the portal accepted).
class CloudGameProgressSync : public GameProgressSyncImplementation
{
  public:
    static constexpr std::int32_t slotNumber = 0;
    static constexpr const char* stateName = "state name";
    static constexpr const char* metaData = "metadata";

    void SaveSerializedProgress(const std::string& serializedProgress) override;
    /// Not logged in (or no running client): answers "" before it returns.
    void LoadSerializedProgress(LoadCallback callback) override;
    void ClearSavedProgress() override;
    bool KeepsProgress(bool portalUserLogged) const override { return portalUserLogged; }
};
