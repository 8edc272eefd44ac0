#include "engine/platform/sdl/sdl_render_device.hpp"

#include "engine/log/format.hpp"
#include "engine/log/log.hpp"
#include "engine/platform/sdl/sdl_image_io.hpp"
#include "engine/platform/sdl/sdl_library.hpp"
#include "engine/platform/sdl/sdl_text_renderer.hpp"
#include "engine/platform/sdl/software_triangle_split.hpp"

#include <SDL.h>
#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <vector>

namespace engine {

namespace {
Uint8 ToByte(float channel)
{
    return static_cast<Uint8>(std::lround(std::clamp(channel, 0.0f, 1.0f) * 255.0f));
}
} // namespace

struct SdlRenderDevice::Impl
{
    // Declared first so SDL outlives everything below it.
    SdlLibrary library;
    SDL_Window* window = nullptr;
    SDL_Surface* target = nullptr; // headless only: the offscreen frame
    SDL_Renderer* renderer = nullptr;
    std::unordered_map<std::uint32_t, SDL_Texture*> textures;
    std::uint32_t nextTexture = 1;
    std::vector<SDL_Vertex> scratch;
    // SDL's software renderer needs large triangles split (see software_triangle_split.hpp).
    bool software = false;
    std::vector<int> pendingIndices;
    std::vector<int> sequence; // 0, 1, 2, ...: indices of a plain triangle list
    PixelRect viewport;
    float pixelsPerUnitX = 1.0f;
    float pixelsPerUnitY = 1.0f;
    // Opened lazily: a device that never draws text never touches the font files.
    std::unique_ptr<SdlTextRenderer> text;

    explicit Impl(SdlLibrary::Part part) : library(part) {}

    ~Impl()
    {
        text.reset();
        for (auto& [id, texture] : textures)
            SDL_DestroyTexture(texture);
        if (renderer != nullptr) SDL_DestroyRenderer(renderer);
        if (target != nullptr) SDL_FreeSurface(target);
        if (window != nullptr) SDL_DestroyWindow(window);
    }

    void Geometry(SDL_Texture* texture, std::span<const Vertex> vertices, std::span<const int> indices);
    bool CanCopyRect(SDL_Texture* texture, std::span<const Vertex> quad) const;
    void CopyRect(SDL_Texture* texture, std::span<const Vertex> quad);

    SdlTextRenderer& Text()
    {
        if (!text) text = std::make_unique<SdlTextRenderer>();
        return *text;
    }

    void RefreshViewport()
    {
        int w = 0;
        int h = 0;
        if (SDL_GetRendererOutputSize(renderer, &w, &h) != 0) return;
        viewport = {0, 0, w, h};
        if (window != nullptr)
        {
            int ww = 0;
            int wh = 0;
            SDL_GetWindowSize(window, &ww, &wh);
            pixelsPerUnitX = ww > 0 ? static_cast<float>(w) / ww : 1.0f;
            pixelsPerUnitY = wh > 0 ? static_cast<float>(h) / wh : 1.0f;
        }
        // Draw over the whole output whatever size the window took.
        SDL_RenderSetViewport(renderer, nullptr);
    }
};

namespace {
constexpr float kSnap = 1e-3f;

bool Near(float a, float b)
{
    return std::abs(a - b) <= kSnap;
}

bool SameColor(const Vertex& a, const Vertex& b)
{
    return ToByte(a.color.r) == ToByte(b.color.r) && ToByte(a.color.g) == ToByte(b.color.g) &&
           ToByte(a.color.b) == ToByte(b.color.b) && ToByte(a.color.a) == ToByte(b.color.a);
}

// Corners 0-1-2-3 around an upright rectangle whose texture coordinates follow its sides:
// u changes only along x and v only along y.
bool IsUprightRect(std::span<const Vertex> q)
{
    const auto& p = [&](int i) { return q[static_cast<std::size_t>(i)].position; };
    const auto& t = [&](int i) { return q[static_cast<std::size_t>(i)].uv; };
    return Near(p(0).y, p(1).y) && Near(p(2).y, p(3).y) && Near(p(0).x, p(3).x) && Near(p(1).x, p(2).x) &&
           Near(t(0).y, t(1).y) && Near(t(2).y, t(3).y) && Near(t(0).x, t(3).x) && Near(t(1).x, t(2).x) &&
           !Near(p(0).x, p(1).x) && !Near(p(0).y, p(3).y);
}

bool WholeTexel(float coordinate, int size, int& out)
{
    const float texel = coordinate * static_cast<float>(size);
    out = static_cast<int>(std::lround(texel));
    return std::abs(texel - static_cast<float>(out)) <= 0.01f && out >= 0 && out <= size;
}
} // namespace

void SdlRenderDevice::Impl::Geometry(SDL_Texture* texture, std::span<const Vertex> vertices,
                                     std::span<const int> indices)
{
    std::vector<Vertex> split;
    if (software)
    {
        int width = 0;
        int height = 0;
        if (texture != nullptr) SDL_QueryTexture(texture, nullptr, nullptr, &width, &height);
        // SDL's software path redraws two triangles that share an edge (by index, or by value when
        // no indices are given) as one upright rectangle copy when their corners line up, taking
        // the picture from two corners only: a rotated picture comes out mirrored and pieces of a
        // split triangle as wrong rectangles. Triangles with vertices of their own never share one.
        split = SplitTriangles(vertices, indices, SoftwareSplitDepth(vertices, indices, width, height));
        vertices = split;
        if (sequence.size() < split.size())
        {
            const std::size_t from = sequence.size();
            sequence.resize(split.size());
            for (std::size_t i = from; i < sequence.size(); ++i)
                sequence[i] = static_cast<int>(i);
        }
        indices = std::span<const int>(sequence).first(split.size());
    }
    scratch.resize(vertices.size());
    for (std::size_t i = 0; i < vertices.size(); ++i)
    {
        const Vertex& v = vertices[i];
        scratch[i].position = SDL_FPoint{v.position.x, v.position.y};
        scratch[i].color = SDL_Color{ToByte(v.color.r), ToByte(v.color.g), ToByte(v.color.b), ToByte(v.color.a)};
        scratch[i].tex_coord = SDL_FPoint{v.uv.x, v.uv.y};
    }
    SDL_RenderGeometry(renderer, texture, scratch.data(), static_cast<int>(scratch.size()),
                       indices.empty() ? nullptr : indices.data(), static_cast<int>(indices.size()));
}

bool SdlRenderDevice::Impl::CanCopyRect(SDL_Texture* texture, std::span<const Vertex> quad) const
{
    if (!IsUprightRect(quad)) return false;
    for (int i = 1; i < 4; ++i)
        if (!SameColor(quad[0], quad[static_cast<std::size_t>(i)])) return false;
    if (texture == nullptr) return true;
    int width = 0;
    int height = 0;
    SDL_QueryTexture(texture, nullptr, nullptr, &width, &height);
    int texel = 0;
    // Only whole texels map onto SDL's integer source rectangle.
    return WholeTexel(quad[0].uv.x, width, texel) && WholeTexel(quad[1].uv.x, width, texel) &&
           WholeTexel(quad[0].uv.y, height, texel) && WholeTexel(quad[3].uv.y, height, texel);
}

void SdlRenderDevice::Impl::CopyRect(SDL_Texture* texture, std::span<const Vertex> quad)
{
    const Vertex& a = quad[0]; // shares y with corner 1 and x with corner 3
    const Vertex& b = quad[2]; // the opposite corner
    // SDL's software renderer truncates a copy's position and its size each on its own, which loses
    // the last column or row of a rectangle whose edges fall between pixels and leaves a seam where it
    // meets its neighbour. Edges snapped down cover the pixels the renderer's triangles would.
    const float left = std::floor(std::min(a.position.x, b.position.x));
    const float top = std::floor(std::min(a.position.y, b.position.y));
    const SDL_FRect dst{left, top, std::floor(std::max(a.position.x, b.position.x)) - left,
                        std::floor(std::max(a.position.y, b.position.y)) - top};
    const Uint8 r = ToByte(a.color.r);
    const Uint8 g = ToByte(a.color.g);
    const Uint8 bl = ToByte(a.color.b);
    const Uint8 alpha = ToByte(a.color.a);
    if (texture == nullptr)
    {
        SDL_SetRenderDrawColor(renderer, r, g, bl, alpha);
        SDL_RenderFillRectF(renderer, &dst);
        return;
    }
    int width = 0;
    int height = 0;
    SDL_QueryTexture(texture, nullptr, nullptr, &width, &height);
    int u0 = 0;
    int u1 = 0;
    int v0 = 0;
    int v1 = 0;
    WholeTexel(a.uv.x, width, u0);
    WholeTexel(b.uv.x, width, u1);
    WholeTexel(a.uv.y, height, v0);
    WholeTexel(b.uv.y, height, v1);
    // The picture is mirrored where its coordinates run against the screen's.
    int flip = SDL_FLIP_NONE;
    if ((u0 < u1) != (a.position.x < b.position.x)) flip |= SDL_FLIP_HORIZONTAL;
    if ((v0 < v1) != (a.position.y < b.position.y)) flip |= SDL_FLIP_VERTICAL;
    const SDL_Rect src{std::min(u0, u1), std::min(v0, v1), std::abs(u1 - u0), std::abs(v1 - v0)};
    if (src.w == 0 || src.h == 0) return;
    SDL_SetTextureColorMod(texture, r, g, bl);
    SDL_SetTextureAlphaMod(texture, alpha);
    if (flip == SDL_FLIP_NONE)
        SDL_RenderCopyF(renderer, texture, &src, &dst);
    else
        SDL_RenderCopyExF(renderer, texture, &src, &dst, 0.0, nullptr, static_cast<SDL_RendererFlip>(flip));
    SDL_SetTextureColorMod(texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(texture, 255);
}

SdlRenderDevice::SdlRenderDevice(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

SdlRenderDevice::~SdlRenderDevice() = default;

std::unique_ptr<SdlRenderDevice> SdlRenderDevice::CreateHeadless(int width, int height)
{
    if (width <= 0 || height <= 0)
    {
        Log::Error(Format("Offscreen frame size {0}x{1} is not valid", width, height));
        return nullptr;
    }
    auto impl = std::make_unique<Impl>(SdlLibrary::Part::Core);
    if (!impl->library.Ok()) return nullptr;
    impl->target = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    if (impl->target == nullptr)
    {
        Log::Error(Format("Cannot create the offscreen frame: {0}", SDL_GetError()));
        return nullptr;
    }
    impl->renderer = SDL_CreateSoftwareRenderer(impl->target);
    if (impl->renderer == nullptr)
    {
        Log::Error(Format("Cannot create the software renderer: {0}", SDL_GetError()));
        return nullptr;
    }
    SDL_SetRenderDrawBlendMode(impl->renderer, SDL_BLENDMODE_BLEND);
    impl->software = true;
    impl->RefreshViewport();
    return std::unique_ptr<SdlRenderDevice>(new SdlRenderDevice(std::move(impl)));
}

std::unique_ptr<SdlRenderDevice> SdlRenderDevice::CreateWindowed(const std::string& title, int width, int height,
                                                                 bool fullscreen)
{
    auto impl = std::make_unique<Impl>(SdlLibrary::Part::Video);
    if (!impl->library.Ok())
    {
        Log::Error(Format("Cannot start the video system: {0}", impl->library.Error()));
        return nullptr;
    }
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    impl->window = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, std::max(width, 1),
                                    std::max(height, 1), flags);
    if (impl->window == nullptr)
    {
        Log::Error(Format("Cannot open a window: {0}", SDL_GetError()));
        return nullptr;
    }
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    impl->renderer = SDL_CreateRenderer(impl->window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (impl->renderer == nullptr)
    {
        Log::Warning(Format("No accelerated renderer ({0}); drawing in software", SDL_GetError()));
        impl->renderer = SDL_CreateRenderer(impl->window, -1, SDL_RENDERER_SOFTWARE);
    }
    if (impl->renderer == nullptr)
    {
        Log::Error(Format("Cannot create a renderer: {0}", SDL_GetError()));
        return nullptr;
    }
    SDL_SetRenderDrawBlendMode(impl->renderer, SDL_BLENDMODE_BLEND);
    SDL_RendererInfo info;
    impl->software = SDL_GetRendererInfo(impl->renderer, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
    impl->RefreshViewport();
    return std::unique_ptr<SdlRenderDevice>(new SdlRenderDevice(std::move(impl)));
}

PixelRect SdlRenderDevice::Viewport() const
{
    return impl_->viewport;
}

TextureId SdlRenderDevice::CreateTexture(const Image& image)
{
    if (image.IsEmpty() || image.rgba.size() < static_cast<std::size_t>(image.width) * image.height * 4)
    {
        Log::Warning("Cannot make a texture of an empty picture");
        return {};
    }
    SDL_Texture* texture =
        SDL_CreateTexture(impl_->renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STATIC, image.width, image.height);
    if (texture == nullptr)
    {
        Log::Warning(Format("Cannot create a {0}x{1} texture: {2}", image.width, image.height, SDL_GetError()));
        return {};
    }
    SDL_UpdateTexture(texture, nullptr, image.rgba.data(), image.width * 4);
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    const TextureId id{impl_->nextTexture++};
    impl_->textures.emplace(id.value, texture);
    return id;
}

void SdlRenderDevice::DestroyTexture(TextureId texture)
{
    auto found = impl_->textures.find(texture.value);
    if (found == impl_->textures.end()) return;
    SDL_DestroyTexture(found->second);
    impl_->textures.erase(found);
}

void SdlRenderDevice::Clear(Color color)
{
    SDL_SetRenderDrawColor(impl_->renderer, ToByte(color.r), ToByte(color.g), ToByte(color.b), ToByte(color.a));
    SDL_RenderClear(impl_->renderer);
}

void SdlRenderDevice::DrawTriangles(TextureId texture, std::span<const Vertex> vertices, std::span<const int> indices)
{
    if (vertices.empty()) return;
    SDL_Texture* sdlTexture = nullptr;
    if (texture)
    {
        auto found = impl_->textures.find(texture.value);
        if (found == impl_->textures.end()) return; // a destroyed texture draws nothing rather than a white shape
        sdlTexture = found->second;
    }
    const int count = static_cast<int>(vertices.size());
    for (int index : indices)
        if (index < 0 || index >= count)
        {
            Log::Warning(Format("Triangle index {0} outside {1} vertices; nothing drawn", index, count));
            return;
        }
    if (!impl_->software)
    {
        impl_->Geometry(sdlTexture, vertices, indices);
        return;
    }
    // Quads that are upright rectangles of the picture are copied as rectangles: the software
    // renderer filters those like the accelerated ones do, where its triangles sample the nearest texel.
    std::vector<int>& pending = impl_->pendingIndices;
    pending.clear();
    const std::size_t total = indices.empty() ? vertices.size() : indices.size();
    const auto at = [&](std::size_t i) { return indices.empty() ? static_cast<int>(i) : indices[i]; };
    std::size_t i = 0;
    for (; i + 6 <= total; i += 6)
    {
        const int base = at(i);
        const bool quad = at(i + 1) == base + 1 && at(i + 2) == base + 2 && at(i + 3) == base &&
                          at(i + 4) == base + 2 && at(i + 5) == base + 3 && base + 3 < count;
        if (quad && impl_->CanCopyRect(sdlTexture, vertices.subspan(static_cast<std::size_t>(base), 4)))
        {
            if (!pending.empty()) impl_->Geometry(sdlTexture, vertices, pending);
            pending.clear();
            impl_->CopyRect(sdlTexture, vertices.subspan(static_cast<std::size_t>(base), 4));
            continue;
        }
        for (std::size_t k = i; k < i + 6; ++k)
            pending.push_back(at(k));
    }
    for (; i < total; ++i)
        pending.push_back(at(i));
    if (!pending.empty()) impl_->Geometry(sdlTexture, vertices, pending);
}

void SdlRenderDevice::SetClip(std::optional<PixelRect> clip)
{
    if (!clip)
    {
        SDL_RenderSetClipRect(impl_->renderer, nullptr);
        return;
    }
    // An empty clip must hide everything; SDL would read a zero-sized rectangle as "no clip".
    const SDL_Rect rect{clip->x, clip->y, std::max(clip->width, 0), std::max(clip->height, 0)};
    if (rect.w == 0 || rect.h == 0)
    {
        const SDL_Rect outside{-2, -2, 1, 1};
        SDL_RenderSetClipRect(impl_->renderer, &outside);
        return;
    }
    SDL_RenderSetClipRect(impl_->renderer, &rect);
}

Image SdlRenderDevice::LoadImage(const std::string& path, int svgWidth)
{
    return LoadImageFile(path, svgWidth);
}

Image SdlRenderDevice::RenderText(const std::string& utf8, const TextStyle& style)
{
    return impl_->Text().Render(utf8, style);
}

void SdlRenderDevice::MeasureText(const std::string& utf8, const TextStyle& style, int& width, int& height)
{
    impl_->Text().Measure(utf8, style, width, height);
}

Image SdlRenderDevice::ReadPixels()
{
    const PixelRect size = impl_->viewport;
    if (size.width <= 0 || size.height <= 0) return {};
    std::vector<std::uint8_t> pixels(static_cast<std::size_t>(size.width) * size.height * 4);
    const SDL_Rect all{0, 0, size.width, size.height};
    if (SDL_RenderReadPixels(impl_->renderer, &all, SDL_PIXELFORMAT_RGBA32, pixels.data(), size.width * 4) != 0)
    {
        Log::Warning(Format("Cannot read the frame back: {0}", SDL_GetError()));
        return {};
    }
    Image image;
    image.width = size.width;
    image.height = size.height;
    image.rgba = std::move(pixels);
    return image;
}

bool SdlRenderDevice::IsHeadless() const
{
    return impl_->window == nullptr;
}

void SdlRenderDevice::Present()
{
    if (impl_->window != nullptr) SDL_RenderPresent(impl_->renderer);
}

void SdlRenderDevice::RefreshViewport()
{
    impl_->RefreshViewport();
}

std::uint32_t SdlRenderDevice::WindowId() const
{
    return impl_->window != nullptr ? SDL_GetWindowID(impl_->window) : 0;
}

float SdlRenderDevice::PixelsPerWindowUnitX() const
{
    return impl_->pixelsPerUnitX;
}

float SdlRenderDevice::PixelsPerWindowUnitY() const
{
    return impl_->pixelsPerUnitY;
}

std::size_t SdlRenderDevice::TextureCount() const
{
    return impl_->textures.size();
}

} // namespace engine
