#pragma once
#include "engine/core/math.hpp"
#include "engine/platform/render_device.hpp"
#include "engine/render/texture.hpp"

#include <memory>
#include <optional>
#include <string_view>
#include <vector>

namespace engine {

class DrawBatch;
class TextCache;
struct DeviceLink;

enum class HorizontalAlignment
{
    Left,
    Center,
    Right
};

enum class VerticalAlignment
{
    Top,
    Middle,
    Bottom
};

/// One rendered stretch of a line, placed in pixels from the left end of its line.
struct TextPiece
{
    std::shared_ptr<Texture> texture;
    std::optional<Color> color;
    int line = 0;
    float x = 0.0f;
};

/// Text broken into lines and rendered pieces, in pixels. Lines break at "\n" and, with a wrap
/// width, between words (a single word longer than the width stays whole).
struct TextLayout
{
    std::vector<TextPiece> pieces;
    std::vector<float> lineWidths;
    float lineHeight = 0.0f;

    float Width() const;
    float Height() const { return lineHeight * static_cast<float>(lineWidths.size()); }
};

TextLayout LayOutText(std::string_view text, bool richText, const TextStyle& style, float wrapWidth, TextCache& cache);

/// A text's layout kept between frames: laid out again only when the text, style, wrap width or
/// markup flag changes.
class CachedTextLayout
{
  public:
    const TextLayout& Get(const std::string& text, bool richText, const TextStyle& style, float wrapWidth,
                          TextCache& cache);

  private:
    TextLayout layout_;
    std::string text_;
    TextStyle style_;
    float wrapWidth_ = -1.0f;
    bool richText_ = true;
    bool valid_ = false;
};

/// Where and how a laid-out text is drawn: a box in the local units of `localToScreen`
/// (y up), `unitsPerPixel` local units per layout pixel, and the alignment inside the box.
struct TextPlacement
{
    Rect box;
    float unitsPerPixel = 1.0f;
    HorizontalAlignment horizontal = HorizontalAlignment::Left;
    VerticalAlignment vertical = VerticalAlignment::Top;
};

/// Emits the pieces as textured quads; pieces without their own colour take `color`; every alpha
/// is multiplied by `alpha`.
void DrawTextLayout(const TextLayout& layout, const TextPlacement& placement, const Mat4& localToScreen, Color color,
                    float alpha, DrawBatch& batch, const std::shared_ptr<DeviceLink>& link);
/// Emits an outline for the text: the pieces eight times, shifted `width` local units around the
/// text's place, all in `color` (markup colours are not used). Draw it before the text itself.
void DrawTextOutline(const TextLayout& layout, const TextPlacement& placement, const Mat4& localToScreen, Color color,
                     float width, float alpha, DrawBatch& batch, const std::shared_ptr<DeviceLink>& link);
/// The local position of the lower end of a caret after the last character, and the caret height.
Vec2 TextCaretPosition(const TextLayout& layout, const TextPlacement& placement, float& height);

} // namespace engine
