#pragma once
#include <string>

namespace engine {

/// Keeps SDL, SDL_image and SDL_ttf initialised while any holder lives, and one SDL subsystem
/// (video or audio) on top. The libraries are set up by the first holder and shut down with the
/// last, so engines created one after another in one process share a single initialisation.
class SdlLibrary
{
  public:
    enum class Part
    {
        Core,
        Video,
        Audio
    };

    explicit SdlLibrary(Part part = Part::Core);
    ~SdlLibrary();
    SdlLibrary(const SdlLibrary&) = delete;
    SdlLibrary& operator=(const SdlLibrary&) = delete;

    /// False when the part could not be initialised; Error() says why.
    bool Ok() const { return ok_; }
    const std::string& Error() const { return error_; }

    /// True on the program's main thread, the one where SDL's hints and the environment may be changed.
    static bool OnMainThread();

    /// Sets an environment variable for SDL unless the user already set it.
    static void SetDefaultEnv(const char* name, const char* value);

  private:
    Part part_;
    bool ok_ = false;
    bool coreHeld_ = false;
    std::string error_;
};

} // namespace engine
