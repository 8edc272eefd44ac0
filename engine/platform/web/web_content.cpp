#include "engine/platform/web/web_content.hpp"

#include <emscripten.h>
#include <fstream>
#include <iterator>
#include <sys/stat.h>

// A synchronous request, so that loading stays a plain call for the engine. The page's loader
// (Module.chaliceFetchContentSync) maps the file system path to the page's address for it.
// clang-format off
EM_JS(int, chalice_fetch_content_sync, (const char* path), {
    return Module.chaliceFetchContentSync ? Module.chaliceFetchContentSync(UTF8ToString(path)) : 0;
});
EM_JS(double, chalice_deferred_sound_seconds, (const char* path), {
    return Module.chaliceDeferredSoundSeconds ? Module.chaliceDeferredSoundSeconds(UTF8ToString(path)) : -1;
});
// clang-format on

namespace engine {

bool WebContent::Ensure(const std::string& path)
{
    // A content file not fetched yet is an empty placeholder; the page knows which ones are.
    struct stat info;
    if (::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && info.st_size > 0) return true;
    return chalice_fetch_content_sync(path.c_str()) != 0;
}

std::optional<double> WebContent::DeferredSoundSeconds(const std::string& path)
{
    const double seconds = chalice_deferred_sound_seconds(path.c_str());
    if (seconds < 0) return std::nullopt;
    return seconds;
}

bool WebContent::Read(const std::string& path, std::string& bytes)
{
    if (!Ensure(path)) return false;
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

} // namespace engine
