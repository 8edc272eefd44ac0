/*
 * Turns lines of UTF-8 text into white-glyph images and measures them through SDL_ttf. Rendering
 * and measuring both ask one font cache for a handle, so a style is measured with the same font
 * that draws it. A font that cannot be opened gives an empty image or a 0 x 0 size instead of an
 * error to the caller.
 */
#include "engine/platform/sdl/sdl_text_renderer.hpp"

#include "engine/log/format.hpp"
#include "engine/log/log.hpp"
#include "engine/platform/sdl/rgba_rows.hpp"

#include <SDL.h>
#include <SDL_ttf.h>
#include <map>
#include <set>
#include <tuple>

namespace engine {

namespace {
#ifndef CHALICE_FONT_PATH
#define CHALICE_FONT_PATH "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
#endif
#ifndef CHALICE_FONT_BOLD_PATH
#define CHALICE_FONT_BOLD_PATH "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
#endif

using FontKey = std::tuple<std::string, int, bool>;
} // namespace

struct SdlTextRenderer::Impl
{
    // Holds open handles only, each owned here until the destructor closes it; failures go to the
    // other set.
    std::map<FontKey, TTF_Font*> fonts;
    // Fonts that failed to open are remembered so the warning is written once, not every frame.
    std::set<FontKey> missing;

    ~Impl()
    {
        for (auto& [key, font] : fonts)
            TTF_CloseFont(font);
    }

    TTF_Font* Font(const TextStyle& style)
    {
        // Clamped before the key is built, so sizes 0, -3 and 1 share one entry.
        const int size = style.pixelSize > 0 ? style.pixelSize : 1;
        // The engine's own font has a real bold face; other fonts get SDL_ttf's synthetic bold.
        std::string path = style.fontPath;
        bool synthesiseBold = style.bold;
        if (path.empty())
        {
            path = style.bold ? CHALICE_FONT_BOLD_PATH : CHALICE_FONT_PATH;
            synthesiseBold = false;
        }
        // Boldness is part of the key because the synthetic style is set on the handle itself:
        // regular and bold text from one file need separate handles.
        const FontKey key{path, size, style.bold};
        if (auto found = fonts.find(key); found != fonts.end()) return found->second;
        if (missing.contains(key)) return nullptr;
        TTF_Font* font = TTF_OpenFont(path.c_str(), size);
        if (font == nullptr)
        {
            Log::Warning(Format("Cannot open font {0}: {1}", path, TTF_GetError()));
            missing.insert(key);
            return nullptr;
        }
        if (synthesiseBold) TTF_SetFontStyle(font, TTF_STYLE_BOLD);
        fonts.emplace(key, font);
        return font;
    }
};

SdlTextRenderer::SdlTextRenderer() : impl_(std::make_unique<Impl>()) {}

SdlTextRenderer::~SdlTextRenderer() = default;

Image SdlTextRenderer::Render(const std::string& utf8, const TextStyle& style)
{
    if (utf8.empty()) return {};
    TTF_Font* font = impl_->Font(style);
    if (font == nullptr) return {};
    SDL_Surface* glyphs = TTF_RenderUTF8_Blended(font, utf8.c_str(), SDL_Color{255, 255, 255, 255});
    if (glyphs == nullptr)
    {
        Log::Warning(Format("Cannot render text \"{0}\": {1}", utf8, TTF_GetError()));
        return {};
    }
    return ImageFromSurface(glyphs);
}

void SdlTextRenderer::Measure(const std::string& utf8, const TextStyle& style, int& width, int& height)
{
    width = 0;
    height = 0;
    TTF_Font* font = impl_->Font(style);
    if (font == nullptr) return;
    // Set before the text is looked at, so an empty line, or one that SDL_ttf fails to size, still
    // takes up a line's height.
    height = TTF_FontHeight(font);
    if (utf8.empty()) return;
    int w = 0;
    int h = 0;
    if (TTF_SizeUTF8(font, utf8.c_str(), &w, &h) == 0)
    {
        width = w;
        height = h;
    }
}

} // namespace engine
