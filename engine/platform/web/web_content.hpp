#pragma once
#include <optional>
#include <string>

namespace engine {

/// The game's content in the browser. Before the game starts the page puts the definitions into
/// the content folder of the in-memory file system and an empty placeholder for every other file
/// (pictures, sounds, music), which it fetches in the background once the first frame is drawn;
/// a file opened before it has arrived is fetched at once from the page's content folder.
class WebContent
{
  public:
    /// True when the file is in the file system, fetching it first when it lies in the content
    /// folder and has not arrived yet.
    static bool Ensure(const std::string& path);
    /// The whole file; false when it is missing on the page too.
    static bool Read(const std::string& path, std::string& bytes);
    /// The playing time of a sound the page has not fetched yet (the audio output fetches those
    /// itself, without holding up the game), or nullopt for any other file.
    static std::optional<double> DeferredSoundSeconds(const std::string& path);
};

} // namespace engine
