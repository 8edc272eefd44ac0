#pragma once
#include <cstdint>
#include <string>

/// The background tracks; the value indexes the tracklist.
enum class MusicTrack : std::int32_t
{
    None = -1,
    Home = 0,
    Battle = 1,
    SummarySuccess = 2,
    SummaryFailure = 3,
};

/// Number of MusicTrack names, None included.
inline constexpr int kMusicTrackNameCount = 5;

std::string ToText(MusicTrack track);
