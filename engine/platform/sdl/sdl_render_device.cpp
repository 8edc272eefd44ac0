#include "engine/platform/sdl/sdl_render_device.hpp"

#include "engine/log/format.hpp"
#include "engine/log/log.hpp"
#include "engine/platform/sdl/png_fit_decode.hpp"
#include "engine/platform/sdl/sdl_image_io.hpp"
#include "engine/platform/sdl/sdl_library.hpp"
#include "engine/platform/sdl/sdl_text_renderer.hpp"
#include "engine/platform/sdl/software_blend.hpp"
#include "engine/platform/sdl/software_triangle_split.hpp"

#include <SDL.h>
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <map>
#include <optional>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace engine {

namespace {
Uint8 ToByte(float channel)
{
    return static_cast<Uint8>(std::lround(std::clamp(channel, 0.0f, 1.0f) * 255.0f));
}

// SDL's linear stretch of `part` (all when null) of one RGBA buffer onto the whole of another.
bool StretchRgba(const void* from, int fromWidth, int fromHeight, int fromPitch, const SDL_Rect* part, void* to,
                 int toWidth, int toHeight, int toPitch)
{
    // SDL only reads the source; the cast drops const for its API.
    SDL_Surface* source = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<void*>(from), fromWidth, fromHeight, 32,
                                                             fromPitch, SDL_PIXELFORMAT_RGBA32);
    SDL_Surface* target =
        SDL_CreateRGBSurfaceWithFormatFrom(to, toWidth, toHeight, 32, toPitch, SDL_PIXELFORMAT_RGBA32);
    const bool ok = source != nullptr && target != nullptr && SDL_SoftStretchLinear(source, part, target, nullptr) == 0;
    SDL_FreeSurface(source);
    SDL_FreeSurface(target);
    return ok;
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
    // Headless only, where the frame is our own surface: pictures drawn at another size than
    // their own, stretched once and kept while they are drawn at that size (see ScaledCopy).
    struct ScaledKey
    {
        SDL_Texture* source;
        int x, y, w, h; // the part of the source
        int width, height;
        friend bool operator<(const ScaledKey& a, const ScaledKey& b)
        {
            return std::tie(a.source, a.x, a.y, a.w, a.h, a.width, a.height) <
                   std::tie(b.source, b.x, b.y, b.w, b.h, b.width, b.height);
        }
    };
    struct Scaled
    {
        SDL_Surface* surface = nullptr;
        std::uint64_t lastFrame = 0;
    };
    std::map<ScaledKey, Scaled> scaled;
    std::uint64_t frame = 0;
    std::optional<SDL_Rect> clip;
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
        for (auto& [key, copy] : scaled)
            SDL_FreeSurface(copy.surface);
        for (auto& [id, texture] : textures)
            SDL_DestroyTexture(texture);
        if (renderer != nullptr) SDL_DestroyRenderer(renderer);
        if (target != nullptr) SDL_FreeSurface(target);
        if (window != nullptr) SDL_DestroyWindow(window);
    }

    void Geometry(SDL_Texture* texture, std::span<const Vertex> vertices, std::span<const int> indices);
    bool CanCopyRect(SDL_Texture* texture, std::span<const Vertex> quad) const;
    void CopyRect(SDL_Texture* texture, std::span<const Vertex> quad);
    bool CopyToFrame(SDL_Texture* texture, const SDL_Rect& src, const SDL_Rect& dst, BlendModulation modulation);
    void FillInFrame(const SDL_FRect& rect, BlendModulation color);
    // `pixels` null fills with the modulation's colour; `opaque` pixels with no modulation are copied.
    void BlendIntoFrame(const std::uint8_t* pixels, int pitch, const SDL_Rect& dst, BlendModulation modulation,
                        bool plainCopy = false);
    // Pictures with no see-through pixel: drawn untinted, they are plain copies.
    std::unordered_set<SDL_Texture*> opaque;
    SDL_Surface* ScaledCopy(SDL_Texture* texture, const SDL_Rect& src, int width, int height);
    void DropScaledCopies(SDL_Texture* source);
    void DropStaleScaledCopies();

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
        if (target != nullptr)
        {
            FillInFrame(dst, {r, g, bl, alpha});
            return;
        }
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
    // SDL's software renderer places a copy at the whole pixels below its float corner and size.
    const SDL_Rect whole{static_cast<int>(dst.x), static_cast<int>(dst.y), static_cast<int>(dst.w),
                         static_cast<int>(dst.h)};
    if (target != nullptr && flip == SDL_FLIP_NONE && CopyToFrame(texture, src, whole, {r, g, bl, alpha})) return;
    SDL_SetTextureColorMod(texture, r, g, bl);
    SDL_SetTextureAlphaMod(texture, alpha);
    if (flip == SDL_FLIP_NONE)
        SDL_RenderCopyF(renderer, texture, &src, &dst);
    else
        SDL_RenderCopyExF(renderer, texture, &src, &dst, 0.0, nullptr, static_cast<SDL_RendererFlip>(flip));
    SDL_SetTextureColorMod(texture, 255, 255, 255);
    SDL_SetTextureAlphaMod(texture, 255);
}

// SDL's software renderer stretches a copy at another size anew on every draw, through temporary
// surfaces, and blends modulated copies and see-through filled rectangles on slow general paths;
// the headless frame is our own surface, so those are done here: stretched once (by SDL's own
// linear stretch) and kept, and blended with the same sums.
bool SdlRenderDevice::Impl::CopyToFrame(SDL_Texture* texture, const SDL_Rect& src, const SDL_Rect& dst,
                                        BlendModulation modulation)
{
    if (dst.w <= 0 || dst.h <= 0) return true;
    const bool stretched = dst.w != src.w || dst.h != src.h;
    const bool plain = modulation.IsNone() && opaque.count(texture) != 0;
    if (!stretched && modulation.IsNone() && !plain) return false; // SDL's own blit is fast here
    const std::uint8_t* pixels = nullptr;
    int pitch = 0;
    if (stretched)
    {
        SDL_Surface* copy = ScaledCopy(texture, src, dst.w, dst.h);
        if (copy == nullptr) return false;
        pixels = static_cast<const std::uint8_t*>(copy->pixels);
        pitch = copy->pitch;
    }
    else
    {
        void* locked = nullptr;
        // A software texture's lock hands out its own pixels, which stay valid while it lives.
        if (SDL_LockTexture(texture, &src, &locked, &pitch) != 0) return false;
        SDL_UnlockTexture(texture);
        pixels = static_cast<const std::uint8_t*>(locked);
    }
    BlendIntoFrame(pixels, pitch, dst, modulation, plain);
    return true;
}

void SdlRenderDevice::Impl::FillInFrame(const SDL_FRect& rect, BlendModulation color)
{
    // Blending with an alpha of 0 leaves every pixel as it is.
    if (color.a == 0) return;
    // Placed as SDL's software renderer places a filled rectangle: whole pixels, at least one wide.
    const SDL_Rect whole{static_cast<int>(rect.x), static_cast<int>(rect.y), std::max(static_cast<int>(rect.w), 1),
                         std::max(static_cast<int>(rect.h), 1)};
    BlendIntoFrame(nullptr, 0, whole, color);
}

void SdlRenderDevice::Impl::BlendIntoFrame(const std::uint8_t* pixels, int pitch, const SDL_Rect& dst,
                                           BlendModulation modulation, bool plainCopy)
{
    SDL_Rect area{0, 0, target->w, target->h};
    if (clip && !SDL_IntersectRect(&area, &*clip, &area)) return;
    SDL_Rect shown;
    if (!SDL_IntersectRect(&dst, &area, &shown)) return;
    SDL_RenderFlush(renderer);
    if (SDL_MUSTLOCK(target)) SDL_LockSurface(target);
    std::uint8_t* to =
        static_cast<std::uint8_t*>(target->pixels) + static_cast<std::ptrdiff_t>(shown.y) * target->pitch + shown.x * 4;
    if (pixels == nullptr)
        BlendColor(to, target->pitch, shown.w, shown.h, modulation);
    else
    {
        const std::uint8_t* from =
            pixels + static_cast<std::ptrdiff_t>(shown.y - dst.y) * pitch + (shown.x - dst.x) * 4;
        if (plainCopy)
            // Blending opaque pixels gives the pixels themselves.
            for (int y = 0; y < shown.h; ++y)
                std::memcpy(to + static_cast<std::ptrdiff_t>(y) * target->pitch,
                            from + static_cast<std::ptrdiff_t>(y) * pitch, static_cast<std::size_t>(shown.w) * 4);
        else
            BlendModulated(from, pitch, to, target->pitch, shown.w, shown.h, modulation);
    }
    if (SDL_MUSTLOCK(target)) SDL_UnlockSurface(target);
}

SDL_Surface* SdlRenderDevice::Impl::ScaledCopy(SDL_Texture* texture, const SDL_Rect& src, int width, int height)
{
    const ScaledKey key{texture, src.x, src.y, src.w, src.h, width, height};
    if (auto found = scaled.find(key); found != scaled.end())
    {
        found->second.lastFrame = frame;
        return found->second.surface;
    }
    int textureWidth = 0;
    int textureHeight = 0;
    SDL_QueryTexture(texture, nullptr, nullptr, &textureWidth, &textureHeight);
    void* locked = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(texture, nullptr, &locked, &pitch) != 0) return nullptr;
    SDL_UnlockTexture(texture);
    SDL_Surface* copy = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32);
    const bool ok = copy != nullptr && StretchRgba(locked, textureWidth, textureHeight, pitch, &src, copy->pixels,
                                                   width, height, copy->pitch);
    if (!ok)
    {
        SDL_FreeSurface(copy);
        return nullptr;
    }
    scaled.emplace(key, Scaled{copy, frame});
    return copy;
}

void SdlRenderDevice::Impl::DropScaledCopies(SDL_Texture* source)
{
    for (auto it = scaled.lower_bound(ScaledKey{source, INT_MIN, INT_MIN, INT_MIN, INT_MIN, INT_MIN, INT_MIN});
         it != scaled.end() && it->first.source == source;)
    {
        SDL_FreeSurface(it->second.surface);
        it = scaled.erase(it);
    }
}

void SdlRenderDevice::Impl::DropStaleScaledCopies()
{
    // Kept while drawn every frame or so; sizes met only in passing (a card growing) go soon.
    for (auto it = scaled.begin(); it != scaled.end();)
        if (it->second.lastFrame + 2 < frame)
        {
            SDL_FreeSurface(it->second.surface);
            it = scaled.erase(it);
        }
        else
            ++it;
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
    // The headless frame never changes size, so a picture larger than it is kept at the frame's
    // size: no draw there shows more of it. It is stretched as SDL stretched it when drawn.
    int width = image.width;
    int height = image.height;
    if (impl_->target != nullptr)
    {
        const FittedSize kept = FitWithin(image.width, image.height, impl_->target->w, impl_->target->h);
        width = kept.width;
        height = kept.height;
    }
    // Headless copies read the pixels back (CopyToFrame), which only a streaming texture allows.
    const int access = impl_->target != nullptr ? SDL_TEXTUREACCESS_STREAMING : SDL_TEXTUREACCESS_STATIC;
    SDL_Texture* texture = SDL_CreateTexture(impl_->renderer, SDL_PIXELFORMAT_RGBA32, access, width, height);
    if (texture == nullptr)
    {
        Log::Warning(Format("Cannot create a {0}x{1} texture: {2}", width, height, SDL_GetError()));
        return {};
    }
    bool filled = true;
    if (width == image.width && height == image.height)
        SDL_UpdateTexture(texture, nullptr, image.rgba.data(), image.width * 4);
    else
    {
        void* locked = nullptr;
        int pitch = 0;
        filled = SDL_LockTexture(texture, nullptr, &locked, &pitch) == 0;
        if (filled)
        {
            filled = StretchRgba(image.rgba.data(), image.width, image.height, image.width * 4, nullptr, locked, width,
                                 height, pitch);
            SDL_UnlockTexture(texture);
        }
    }
    if (!filled)
    {
        Log::Warning(Format("Cannot fill a {0}x{1} texture: {2}", width, height, SDL_GetError()));
        SDL_DestroyTexture(texture);
        return {};
    }
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture, SDL_ScaleModeLinear);
    if (impl_->target != nullptr)
    {
        bool opaque = true;
        for (std::size_t i = 3; i < image.rgba.size() && opaque; i += 4)
            opaque = image.rgba[i] == 255;
        if (opaque) impl_->opaque.insert(texture);
    }
    const TextureId id{impl_->nextTexture++};
    impl_->textures.emplace(id.value, texture);
    return id;
}

std::optional<PixelRect> SdlRenderDevice::TextureSize(TextureId texture) const
{
    auto found = impl_->textures.find(texture.value);
    if (found == impl_->textures.end()) return std::nullopt;
    PixelRect size;
    SDL_QueryTexture(found->second, nullptr, nullptr, &size.width, &size.height);
    return size;
}

void SdlRenderDevice::DestroyTexture(TextureId texture)
{
    auto found = impl_->textures.find(texture.value);
    if (found == impl_->textures.end()) return;
    impl_->DropScaledCopies(found->second);
    impl_->opaque.erase(found->second);
    SDL_DestroyTexture(found->second);
    impl_->textures.erase(found);
}

void SdlRenderDevice::Clear(Color color)
{
    ++impl_->frame;
    impl_->DropStaleScaledCopies();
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
    impl_->clip.reset();
    if (!clip)
    {
        SDL_RenderSetClipRect(impl_->renderer, nullptr);
        return;
    }
    // An empty clip must hide everything; SDL would read a zero-sized rectangle as "no clip".
    const SDL_Rect rect{clip->x, clip->y, std::max(clip->width, 0), std::max(clip->height, 0)};
    impl_->clip = rect;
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

Image SdlRenderDevice::LoadImageToDraw(const std::string& path, int svgWidth)
{
    // Shrunk as it is decoded to the size CreateTexture would keep, never held at full size.
    if (impl_->target != nullptr) return LoadImageFile(path, svgWidth, impl_->target->w, impl_->target->h);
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
