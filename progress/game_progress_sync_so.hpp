#pragma once

#include "engine/scene/object_builder.hpp"
#include "game/game_controller.hpp"
#include "progress/game_progress_sync_implementation.hpp"

#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace engine {
class World;
}

/// The one way campaign progress is saved, loaded and cleared. One instance lives for the whole run
/// (Shared()); its designer fields come from the configuration's gameProgressSync file.
class GameProgressSyncSO
{
  public:
    /// The saving indicator overlay (its root carries a SavingProgressIndicator).
    std::optional<engine::ObjectTemplate> savingProgressTemplate;
    /// Seconds the indicator lives; also how long the map keeps the screen covered while saving.
    float saveVisualisationDuration = defaultSaveVisualisationDuration;
    static constexpr float defaultSaveVisualisationDuration = 1.5f;
    /// The indicator fades in and out over 0.25 s each; a shorter life would overlap the fades.
    static constexpr float minimumSaveVisualisationDuration = 0.5f;

    /// The text last saved or loaded; nullopt until the first of these (and after a clear).
    std::optional<std::string> lastSyncSerializedProgress;
    std::unique_ptr<GameProgressSyncImplementation> sync;
    /// The caller's callback for the pending load; kept after use.
    std::function<void(bool)> asyncLoadCallback;

    /// Reads {"saveVisualisationDuration", "savingProgressTemplate": {"objects": [...]}}; nullopt,
    /// with the error logged ("<file>: <field>: <what>"), for a missing or bad file.
    static std::optional<GameProgressSyncSO> Load(const std::string& contentPath);
    /// The run's instance, loaded from the shared content's configuration on first use; nullptr
    /// (error logged) when the content does not load.
    static GameProgressSyncSO* Shared();
    /// Forgets the run's instance (tests that start a new run in the same process).
    static void ResetShared();

    /// Chooses the store by platform, once per run; later calls keep the store, and so does a
    /// store set before the first call.
    void Initialize();
    /// True when a fresh snapshot's text differs from the last saved or loaded one (or none was).
    bool DidProgressChangeSinceLastSaveTime() const;
    /// Hands the snapshot's text to the store and remembers it. Refused (warning logged) while the
    /// game state is simulated.
    void SaveProgress();
    void LoadProgress(std::function<void(bool)> callback);
    void LoadProgressCallback(const std::string& loadedSerializedProgress);
    /// Clears the store and forgets the last synced text, so a new campaign's first win saves.
    void ClearSavedProgress();
    /// True while the last save is still on its way to the store. Once it has landed, takes in how
    /// it went (see LastSaveFailed).
    bool SaveInFlight();
    /// True when the last save has landed and the store could not keep it (a read-only or full
    /// disk). The "Progress saved:" line was logged all the same; the failed text no longer counts
    /// as synced, so the next check on the map's level panel saves again.
    bool LastSaveFailed();
    /// Shows the saving indicator in the current scene for saveVisualisationDuration seconds, and
    /// on until the save has landed.
    void ShowHideSavingVisual();

    /// The campaign map's check on switching to level selection: consumes continuedFromHome first
    /// (so an arrival by Continue never saves, whatever else holds), then asks for a change, a
    /// reached level other than 1, and a store that keeps the progress (the cloud store only while
    /// a portal user is logged in).
    bool ShouldSaveOnLevelSelection(bool portalUserLogged);
    /// True when the game state differs from what was last saved or loaded, at least one campaign
    /// level is won, the state is no stand-in and the store keeps progress (the cloud store only
    /// while a portal user is logged in). Takes in how a save that has landed went first, so a
    /// refused one counts as unsaved. The Summary asks this as it shows a campaign win.
    bool ShouldSaveChangedProgress(bool portalUserLogged);

    /// Scene controllers that fill the game state with stand-alone values set this, so those
    /// values never overwrite the real store; the next load or game state reset clears it. It is
    /// GameController::standInValues, so the battle (which cannot see this store) sets it too.
    void SetRunningOnSimulatedValues(bool simulated);
    bool RunningOnSimulatedValues() const { return GameController::standInValues; }

    /// True when the last load found a stored text it could not read (and set it aside); the Home
    /// menu tells the player so.
    bool StoredProgressUnreadable() const { return storedProgressUnreadable; }

  private:
    /// The store, chosen on first use when Initialize has not run yet.
    GameProgressSyncImplementation* Store();

    bool initialized = false;
    bool storedProgressUnreadable = false;
    // A save was handed to the store and its outcome is not yet taken in.
    bool awaitingSaveOutcome = false;
    bool lastSaveFailed = false;
};

/// Makes SavingProgressIndicator known to object descriptions built in `world`.
void RegisterProgressComponents(engine::World& world);
