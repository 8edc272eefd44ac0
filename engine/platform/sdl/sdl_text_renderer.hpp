#pragma once
#include "engine/platform/image.hpp"
#include "engine/platform/render_device.hpp"

#include <memory>
#include <string>

namespace engine {

/// Renders and measures lines of UTF-8 text with SDL_ttf. Fonts are opened on first use and kept
/// per file, pixel size and boldness. Needs SDL_ttf initialised (an SdlLibrary held) while it lives.
class SdlTextRenderer
{
  public:
    SdlTextRenderer();
    ~SdlTextRenderer();
    SdlTextRenderer(const SdlTextRenderer&) = delete;
    SdlTextRenderer& operator=(const SdlTextRenderer&) = delete;

    /// White glyphs on transparent; empty for an empty text or a font that cannot be opened.
    Image Render(const std::string& utf8, const TextStyle& style);
    /// The size Render would give; an empty text is 0 wide and one line high; 0 x 0 without a font.
    void Measure(const std::string& utf8, const TextStyle& style, int& width, int& height);

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace engine
