#pragma once
#include <optional>
#include <string>

namespace engine {

/// The game's content in the browser. Before the game starts the page puts the definitions into
/// the content folder of the in-memory file system and a placeholder for every other file
/// (pictures, sounds, music), which it fetches in the background once the first frame is drawn.
/// A picture's placeholder is the head of its PNG, which names its size. Nothing here waits for
/// the network: a file the game opens before it has arrived is asked for and arrives later, and
/// the page holds the game's frames until it has.
class WebContent
{
  public:
    /// True when the file is in the file system; a content file still on the server is asked for
    /// (Module.chaliceRequestContent) and gives false.
    static bool Ensure(const std::string& path);
    /// The whole file; false when it is not here yet (it has been asked for) or missing.
    static bool Read(const std::string& path, std::string& bytes);
    /// True while the file is still on the server.
    static bool IsPending(const std::string& path);
    /// The playing time of a sound the page has not fetched yet (the audio output fetches those
    /// itself, without holding up the game), or nullopt for any other file.
    static std::optional<double> DeferredSoundSeconds(const std::string& path);

    struct Size
    {
        int width = 0;
        int height = 0;
    };
    /// A picture still on the server: asks for it and gives its size from its placeholder, so it
    /// can be drawn transparent meanwhile and again from its file once that arrives (Arrived).
    /// nullopt when the file is here, or its placeholder names no size.
    static std::optional<Size> StandInFor(const std::string& path);
    /// The page's word that a file arrived: a picture drawn as a stand-in meanwhile is decoded
    /// again from its file.
    static void Arrived(const std::string& path);
    /// Whether the frame is drawing now (the backend says so): a picture the drawing needs holds
    /// the game's frames until it is in, while one prepared ahead in an update (the start-up
    /// screen's preloader) only comes first among the background downloads.
    static void SetDrawing(bool drawing);
    /// Pictures prepared ahead as stand-ins in this frame's updates are let go of again before the
    /// frame draws, so a scene that draws one asks for it then, and waits for it.
    static void DropPreparedStandIns();
};

} // namespace engine
