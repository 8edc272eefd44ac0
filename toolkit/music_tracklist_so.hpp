#pragma once
#include "engine/audio/audio_clip.hpp"

#include <optional>
#include <string>
#include <vector>

/// The music tracks, indexed by MusicTrack (entry 0 is Home).
class MusicTracklistSO
{
  public:
    std::vector<engine::AudioClip> tracks;

    /// Every track but None.
    static int AudioClipsToDefine();
    /// Trims or pads `tracks` with empty clips to exactly AudioClipsToDefine entries.
    void ReinitializeTracksList();

    /// Reads {"tracks": [content paths]}; nullopt, with an error logged, for a missing or bad file.
    static std::optional<MusicTracklistSO> Load(const std::string& contentPath);
};
