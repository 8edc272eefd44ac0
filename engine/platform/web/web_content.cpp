#include "engine/platform/web/web_content.hpp"

#include "engine/core/engine.hpp"
#include "engine/render/renderer.hpp"

#include <array>
#include <cstring>
#include <emscripten.h>
#include <fstream>
#include <iterator>
#include <set>
#include <sys/stat.h>

// The page's loader (web/loader.js) keeps the list of files still on the server and fetches them.
// clang-format off
EM_JS(int, chalice_content_pending, (const char* path), {
    return Module.chaliceContentPending ? Module.chaliceContentPending(UTF8ToString(path)) : 0;
});
EM_JS(void, chalice_request_content, (const char* path, int urgent), {
    if (Module.chaliceRequestContent) Module.chaliceRequestContent(UTF8ToString(path), urgent !== 0);
});
EM_JS(double, chalice_deferred_sound_seconds, (const char* path), {
    return Module.chaliceDeferredSoundSeconds ? Module.chaliceDeferredSoundSeconds(UTF8ToString(path)) : -1;
});
// clang-format on

namespace engine {

namespace {
// Pictures drawn from their placeholder, to be decoded again when their file arrives.
std::set<std::string>& StandIns()
{
    static std::set<std::string> paths;
    return paths;
}
bool drawingNow = false;
// Stand-ins made outside drawing (pictures prepared ahead), to be let go of before the frame draws.
std::set<std::string>& Prepared()
{
    static std::set<std::string> paths;
    return paths;
}

// The picture cache's name for a file of the content folder, or "" for another file.
std::string ContentPathOf(const std::string& path)
{
    const Engine* engine = Engine::CurrentOrNull();
    if (engine == nullptr) return {};
    const std::string folder = engine->config().contentDir + "/";
    return path.compare(0, folder.size(), folder) == 0 ? path.substr(folder.size()) : std::string();
}
} // namespace

bool WebContent::IsPending(const std::string& path)
{
    return chalice_content_pending(path.c_str()) != 0;
}

bool WebContent::Ensure(const std::string& path)
{
    if (IsPending(path))
    {
        chalice_request_content(path.c_str(), 1);
        return false;
    }
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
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

std::optional<WebContent::Size> WebContent::StandInFor(const std::string& path)
{
    if (!IsPending(path)) return std::nullopt;
    chalice_request_content(path.c_str(), drawingNow ? 1 : 0);
    // The placeholder: the PNG signature and the header chunk's start, which holds the size.
    std::array<unsigned char, 24> head{};
    std::ifstream in(path, std::ios::binary);
    if (!in.read(reinterpret_cast<char*>(head.data()), head.size())) return std::nullopt;
    if (std::memcmp(head.data() + 12, "IHDR", 4) != 0) return std::nullopt;
    const auto big = [&](std::size_t at) {
        return static_cast<int>((std::uint32_t{head[at]} << 24) | (std::uint32_t{head[at + 1]} << 16) |
                                (std::uint32_t{head[at + 2]} << 8) | std::uint32_t{head[at + 3]});
    };
    const Size size{big(16), big(20)};
    if (size.width <= 0 || size.height <= 0 || size.width > 1 << 16 || size.height > 1 << 16) return std::nullopt;
    StandIns().insert(path);
    if (!drawingNow) Prepared().insert(path);
    return size;
}

void WebContent::SetDrawing(bool drawing)
{
    drawingNow = drawing;
}

void WebContent::DropPreparedStandIns()
{
    Renderer* renderer = Renderer::Current();
    for (const std::string& path : Prepared())
        if (const std::string name = ContentPathOf(path); renderer != nullptr && !name.empty() && IsPending(path))
            renderer->textures().Reload(name);
    Prepared().clear();
}

void WebContent::Arrived(const std::string& path)
{
    Prepared().erase(path);
    if (StandIns().erase(path) == 0) return;
    Renderer* renderer = Renderer::Current();
    // The cache knows pictures by content path, relative to the content folder.
    if (const std::string name = ContentPathOf(path); renderer != nullptr && !name.empty())
        renderer->textures().Reload(name);
}

} // namespace engine

/// The page's word that a content file has arrived (web/loader.js).
extern "C" EMSCRIPTEN_KEEPALIVE void chalice_content_arrived(const char* path)
{
    if (path != nullptr) engine::WebContent::Arrived(path);
}
