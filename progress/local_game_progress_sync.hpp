#pragma once

#include "progress/game_progress_sync_implementation.hpp"

#include <string_view>

/// The progress text under "saved_state" in the engine's shared settings store. Every change starts
/// a write to disk at once, in the background so that a slow disk never stalls a frame; SaveInFlight
/// tells when it has landed (the file is replaced atomically, so a crash keeps either text).
/// Without a settings store (a headless run with no data folder) nothing is kept.
class LocalGameProgressSync : public GameProgressSyncImplementation
{
  public:
    static constexpr std::string_view key = "saved_state";
    /// Where a stored text that could not be read is kept.
    static constexpr std::string_view corruptKey = "saved_state.corrupt";

    void SaveSerializedProgress(const std::string& serializedProgress) override;
    /// Answers before it returns.
    void LoadSerializedProgress(LoadCallback callback) override;
    void ClearSavedProgress() override;
    void SetAsideUnreadableProgress(const std::string& serializedProgress) override;
    bool SaveInFlight() override;
    bool LastSaveFailed() override;
};
