/*
 * Turns a track into its enumerator name, and a value without a name into its decimal number, so 7
 * gives "7".
 */
#include "toolkit/music_track.hpp"

std::string ToText(MusicTrack track)
{
    switch (track)
    {
    case MusicTrack::None:
        return "None";
    case MusicTrack::Home:
        return "Home";
    case MusicTrack::Battle:
        return "Battle";
    case MusicTrack::SummarySuccess:
        return "SummarySuccess";
    case MusicTrack::SummaryFailure:
        return "SummaryFailure";
    }
    return std::to_string(static_cast<int>(track));
}
