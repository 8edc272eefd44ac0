#include "engine/platform/sdl/sdl_library.hpp"

#include "engine/log/format.hpp"
#include "engine/log/log.hpp"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <cstdlib>
#include <mutex>
#include <thread>

namespace engine {

namespace {
// The sound output may be opened on a thread of its own while the main thread holds video: SDL
// counts its subsystems without a lock, so every start and stop here goes one at a time.
std::mutex& InitLock()
{
    static std::mutex lock;
    return lock;
}
int coreHolders = 0;
// Globals are set up on the main thread, before main() runs.
const std::thread::id mainThread = std::this_thread::get_id();

bool AcquireCore(std::string& error)
{
    if (coreHolders == 0)
    {
        // The program keeps its own main, so SDL must be told before SDL_Init that no SDL_main
        // wrapper ran.
        SDL_SetMainReady();
        if (SDL_Init(0) != 0)
        {
            error = SDL_GetError();
            return false;
        }
        if (TTF_Init() != 0)
        {
            error = TTF_GetError();
            // The count is still 0 here, so no destructor would undo SDL_Init.
            SDL_Quit();
            return false;
        }
        // PNG support is built in; a missing optional codec is not fatal.
        IMG_Init(IMG_INIT_PNG);
    }
    ++coreHolders;
    return true;
}

void ReleaseCore()
{
    if (--coreHolders == 0)
    {
        IMG_Quit();
        TTF_Quit();
        SDL_Quit();
    }
}

Uint32 SubsystemFlag(SdlLibrary::Part part)
{
    switch (part)
    {
    case SdlLibrary::Part::Video:
        return SDL_INIT_VIDEO;
    case SdlLibrary::Part::Audio:
        return SDL_INIT_AUDIO;
    case SdlLibrary::Part::Core:
        break;
    }
    return 0;
}
} // namespace

SdlLibrary::SdlLibrary(Part part) : part_(part)
{
    const std::lock_guard lock(InitLock());
    if (!AcquireCore(error_))
    {
        Log::Error(Format("SDL could not start: {0}", error_));
        return;
    }
    coreHeld_ = true;
    const Uint32 flag = SubsystemFlag(part_);
    // SDL counts subsystem initialisations itself, so each holder pairs one init with one quit.
    if (flag != 0 && SDL_InitSubSystem(flag) != 0)
    {
        error_ = SDL_GetError();
        return;
    }
    ok_ = true;
}

SdlLibrary::~SdlLibrary()
{
    const std::lock_guard lock(InitLock());
    if (ok_)
    {
        const Uint32 flag = SubsystemFlag(part_);
        if (flag != 0) SDL_QuitSubSystem(flag);
    }
    if (coreHeld_) ReleaseCore();
}

bool SdlLibrary::OnMainThread()
{
    return std::this_thread::get_id() == mainThread;
}

void SdlLibrary::SetDefaultEnv(const char* name, const char* value)
{
    if (std::getenv(name) == nullptr) ::setenv(name, value, 0);
}

} // namespace engine
