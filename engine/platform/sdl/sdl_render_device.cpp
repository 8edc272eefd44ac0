#include "engine/platform/sdl/sdl_render_device.hpp"

#include "engine/log/format.hpp"
#include "engine/log/log.hpp"
#include "engine/platform/sdl/sdl_image_io.hpp"
#include "engine/platform/sdl/sdl_library.hpp"
#include "engine/platform/sdl/sdl_text_renderer.hpp"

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
    auto& out = impl_->scratch;
    out.resize(vertices.size());
    for (std::size_t i = 0; i < vertices.size(); ++i)
    {
        const Vertex& v = vertices[i];
        out[i].position = SDL_FPoint{v.position.x, v.position.y};
        out[i].color = SDL_Color{ToByte(v.color.r), ToByte(v.color.g), ToByte(v.color.b), ToByte(v.color.a)};
        out[i].tex_coord = SDL_FPoint{v.uv.x, v.uv.y};
    }
    SDL_RenderGeometry(impl_->renderer, sdlTexture, out.data(), count, indices.empty() ? nullptr : indices.data(),
                       static_cast<int>(indices.size()));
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
