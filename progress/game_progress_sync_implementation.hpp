#pragma once

#include <functional>
#include <memory>
#include <string>

/// A place where the progress text is kept: the device's settings store or the portal's cloud slot.
class GameProgressSyncImplementation
{
  public:
    using LoadCallback = std::function<void(const std::string&)>;

    virtual ~GameProgressSyncImplementation() = default;

    virtual void SaveSerializedProgress(const std::string& serializedProgress) = 0;
    /// Calls `callback` exactly once per answer with the stored text, or with "" when none is stored.
    virtual void LoadSerializedProgress(LoadCallback callback) = 0;
    virtual void ClearSavedProgress() = 0;
    /// Keeps a stored text that could not be read somewhere it is not loaded again, so nothing is
    /// lost. Stores that cannot move a text aside leave it in place.
    virtual void SetAsideUnreadableProgress(const std::string& serializedProgress);
    /// Whether a save reaches a place where it is kept, with or without a portal user logged in.
    virtual bool KeepsProgress(bool /*portalUserLogged*/) const { return true; }
    /// True while a save handed over is still being written where it is kept. Stores that cannot
    /// tell (the cloud slot answers through events of its own) say false.
    virtual bool SaveInFlight() { return false; }
    /// True when the last save, once no longer in flight, is known not to have been kept. Stores
    /// that cannot tell say false.
    virtual bool LastSaveFailed() { return false; }

    /// The local store on phones (and the desktop build, which stands in for them); in the web build
    /// the cloud store for a signed-in player and the browser's settings for a guest.
    static std::unique_ptr<GameProgressSyncImplementation> GetImplementationByPlatform();
};
