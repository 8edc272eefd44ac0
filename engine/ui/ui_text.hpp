#pragma once
#include "engine/platform/render_device.hpp"
#include "engine/render/text_layout.hpp"
#include "engine/ui/ui_graphic.hpp"

#include <string>

namespace engine {

/// Text in a UI rectangle: aligned inside it, wrapped between words at its width, with
/// `<color=name>` / `<color=#RRGGBB>` markup (see ParseColorMarkup) unless richText is off.
class UiText : public UiGraphic
{
  public:
    UiText() = default;
    explicit UiText(std::string value) : text(std::move(value)) {}

    std::string text;
    /// Font size in canvas units (reference pixels).
    float fontSize = 36.0f;
    bool bold = false;
    bool richText = true;
    /// Wraps lines at the rectangle's width; otherwise only "\n" breaks lines.
    bool wrap = true;
    HorizontalAlignment horizontalAlignment = HorizontalAlignment::Left;
    VerticalAlignment verticalAlignment = VerticalAlignment::Top;
    /// Font file; empty for the engine's font.
    std::string fontPath;
    /// Draws a text cursor after the last character (input fields set it while focused).
    bool showCaret = false;

    /// The player's larger text: texts of at most `bodyTextLargest` units are drawn `bodyTextScale`
    /// times larger, as far as they still fit their rectangle (titles keep their size). Process-wide.
    static inline float bodyTextScale = 1.0f;
    static inline float bodyTextLargest = 44.0f;
    /// The size the text is drawn at under bodyTextScale (set by the last layout).
    float DrawnFontSize() const { return drawnFontSize_; }

    /// Size the text takes in canvas units, as laid out for the current output; zero without a renderer.
    Vec2 PreferredSize();

    void DrawUi(UiDrawContext& context) override;

  private:
    const TextLayout& LayOut(TextCache& cache, float canvasScale, float& unitsPerPixel);
    const TextLayout& LayOutAt(float size, TextCache& cache, float canvasScale, float& unitsPerPixel);

    float drawnFontSize_ = 0.0f;

    CachedTextLayout layout_;
};

} // namespace engine
