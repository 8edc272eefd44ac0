#pragma once

#include "progress/cloud_game_progress_sync.hpp"
#include "progress/local_game_progress_sync.hpp"

/// The web build's store. A player signed in to the portal keeps the progress in the cloud slot; a
/// guest keeps it in the browser's persisted settings, so a guest's campaign survives a reload of
/// the page too. The choice is made on every call from the portal client's logged-in flag, so a
/// sign-in that arrives after the store was chosen still reaches the cloud.
class WebGameProgressSync : public GameProgressSyncImplementation
{
  public:
    void SaveSerializedProgress(const std::string& serializedProgress) override;
    void LoadSerializedProgress(LoadCallback callback) override;
    void ClearSavedProgress() override;
    bool SaveInFlight() override;
    bool LastSaveFailed() override;
    void SetAsideUnreadableProgress(const std::string& serializedProgress) override;
    bool KeepsProgress(bool /*portalUserLogged*/) const override { return true; }

  private:
    GameProgressSyncImplementation& InUse();

    CloudGameProgressSync cloud_;
    LocalGameProgressSync guest_;
};
