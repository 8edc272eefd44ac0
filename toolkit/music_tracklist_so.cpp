/*
 * Builds a tracklist from a JSON content file and can size it to the number of real tracks. Load
 * checks the file's shape before it reads entries, and an entry's position in the list is its
 * track index.
 */
#include "toolkit/music_tracklist_so.hpp"

#include "engine/log/format.hpp"
#include "engine/log/log.hpp"
#include "toolkit/content_file.hpp"
#include "toolkit/music_track.hpp"

int MusicTracklistSO::AudioClipsToDefine()
{
    // Five names less None gives 4.
    return kMusicTrackNameCount - 1;
}

void MusicTracklistSO::ReinitializeTracksList()
{
    tracks.resize(static_cast<std::size_t>(AudioClipsToDefine()));
}

std::optional<MusicTracklistSO> MusicTracklistSO::Load(const std::string& contentPath)
{
    std::optional<engine::Json> json = ReadContentJson(contentPath);
    if (!json) return std::nullopt;
    auto list = json->find("tracks");
    if (!json->is_object() || list == json->end() || !list->is_array())
    {
        engine::Log::Error(engine::Format("Cannot read {0}: \"tracks\" is not a list", contentPath));
        return std::nullopt;
    }
    MusicTracklistSO tracklist;
    // A non-string entry becomes an empty clip instead of being skipped, so the tracks after it
    // keep their indices.
    for (const auto& entry : *list)
        tracklist.tracks.push_back(entry.is_string() ? engine::AudioClip::Load(ContentFile(entry.get<std::string>()))
                                                     : engine::AudioClip{});
    return tracklist;
}
