#include "engine/render/text_layout.hpp"

#include "engine/render/device_link.hpp"
#include "engine/render/draw_batch.hpp"
#include "engine/render/quad.hpp"
#include "engine/render/text_cache.hpp"
#include "engine/render/text_markup.hpp"

#include <algorithm>
#include <string>

namespace engine {

namespace {
// Byte offsets into the plain text, with `end` exclusive; equal offsets stand for an empty line.
struct Range
{
    std::size_t begin;
    std::size_t end;
};

// Greedy word wrap of one paragraph [begin, end) of `plain`.
void WrapParagraph(const std::string& plain, Range paragraph, float wrapWidth, const TextStyle& style, TextCache& cache,
                   std::vector<Range>& lines)
{
    // A width of zero or less turns wrapping off, and the paragraph keeps all its spaces.
    if (wrapWidth <= 0.0f)
    {
        lines.push_back(paragraph);
        return;
    }
    const std::string_view all(plain);
    std::size_t lineStart = paragraph.begin;
    std::size_t lineEnd = paragraph.begin; // end of the last word placed on the line
    std::size_t pos = paragraph.begin;
    while (pos < paragraph.end)
    {
        std::size_t wordStart = pos;
        while (wordStart < paragraph.end && plain[wordStart] == ' ')
            ++wordStart;
        // Only spaces remain, so they are left out: `lineEnd` still marks the end of the last
        // word.
        if (wordStart == paragraph.end) break;
        std::size_t wordEnd = plain.find(' ', wordStart);
        // The search runs over the whole text and may find a space in a later paragraph, hence the
        // limit.
        if (wordEnd == std::string::npos || wordEnd > paragraph.end) wordEnd = paragraph.end;
        // The first word of a line is placed whatever its width, so an overlong word stands alone
        // instead of leaving an empty line before it.
        const bool lineHasWords = lineEnd > lineStart;
        // Measures the whole stretch, spaces included, instead of adding up words. If "aa", "aa
        // bb" and "aa bb cc" measure 40, 90 and 140, a width of 100 gives the lines "aa bb" and
        // "cc".
        if (lineHasWords && cache.Measure(all.substr(lineStart, wordEnd - lineStart), style).x > wrapWidth)
        {
            lines.push_back({lineStart, lineEnd});
            lineStart = wordStart; // spaces at a break are dropped; leading spaces of a paragraph stay
        }
        lineEnd = wordEnd;
        pos = wordEnd;
    }
    // Runs for an empty paragraph too, so a blank line in the text keeps its height in the layout.
    lines.push_back({lineStart, std::max(lineEnd, lineStart)});
}

float AlignOffset(float available, float used, HorizontalAlignment alignment)
{
    switch (alignment)
    {
    case HorizontalAlignment::Left:
        return 0.0f;
    case HorizontalAlignment::Center:
        // Negative when the text is wider than the box, which makes it stick out equally on both
        // sides.
        return (available - used) * 0.5f;
    case HorizontalAlignment::Right:
        return available - used;
    }
    return 0.0f;
}

// Local y of the top of the first line.
float BlockTop(const TextLayout& layout, const TextPlacement& placement)
{
    const float height = layout.Height() * placement.unitsPerPixel;
    const Rect& box = placement.box;
    switch (placement.vertical)
    {
    case VerticalAlignment::Top:
        return box.y + box.height;
    case VerticalAlignment::Middle:
        // A block 4 high in a box from 0 to 10 starts at 7 and ends at 3, with 3 left above and
        // below.
        return box.y + (box.height + height) * 0.5f;
    case VerticalAlignment::Bottom:
        return box.y + height;
    }
    return box.y + box.height;
}
} // namespace

float TextLayout::Width() const
{
    float width = 0.0f;
    for (float w : lineWidths)
        width = std::max(width, w);
    return width;
}

TextLayout LayOutText(std::string_view text, bool richText, const TextStyle& style, float wrapWidth, TextCache& cache)
{
    TextLayout layout;
    layout.lineHeight = cache.LineHeight(style);

    // The plain text with, for every byte, the index of the colour it is drawn in.
    std::string plain;
    std::vector<std::optional<Color>> colors;
    std::vector<std::uint16_t> colorOf;
    if (richText)
    {
        for (MarkupRun& run : ParseColorMarkup(text))
        {
            colors.push_back(run.color);
            plain += run.text;
            // Resizing fills only the bytes this run has just added, so earlier bytes keep their
            // index.
            colorOf.resize(plain.size(), static_cast<std::uint16_t>(colors.size() - 1));
        }
    }
    else
    {
        plain.assign(text);
        // One entry without a colour serves every byte, which lets plain and tagged text share the
        // code below.
        colors.emplace_back();
        colorOf.assign(plain.size(), 0);
    }

    std::vector<Range> lines;
    std::size_t start = 0;
    while (true)
    {
        // A newline at the very end still opens another line: "a\n" gives two, the second empty.
        const std::size_t newline = plain.find('\n', start);
        const std::size_t end = newline == std::string::npos ? plain.size() : newline;
        std::size_t paragraphEnd = end;
        // Removes the first half of a "\r\n" line ending, so it is neither measured nor rendered.
        if (paragraphEnd > start && plain[paragraphEnd - 1] == '\r') --paragraphEnd;
        WrapParagraph(plain, {start, paragraphEnd}, wrapWidth, style, cache, lines);
        if (newline == std::string::npos) break;
        start = newline + 1;
    }

    const std::string_view all(plain);
    for (std::size_t i = 0; i < lines.size(); ++i)
    {
        const Range line = lines[i];
        layout.lineWidths.push_back(
            line.end > line.begin ? cache.Measure(all.substr(line.begin, line.end - line.begin), style).x : 0.0f);
        std::size_t pieceStart = line.begin;
        while (pieceStart < line.end)
        {
            std::size_t pieceEnd = pieceStart;
            while (pieceEnd < line.end && colorOf[pieceEnd] == colorOf[pieceStart])
                ++pieceEnd;
            // Render gives null for a piece made only of spaces. The gap survives, because the
            // next piece's x is measured from the start of the line.
            if (auto texture = cache.Render(all.substr(pieceStart, pieceEnd - pieceStart), style))
            {
                // Measuring the full prefix, not summing earlier pieces, keeps whole-pixel
                // rounding from adding up along the line.
                const float x = pieceStart > line.begin
                                    ? cache.Measure(all.substr(line.begin, pieceStart - line.begin), style).x
                                    : 0.0f;
                layout.pieces.push_back({std::move(texture), colors[colorOf[pieceStart]], static_cast<int>(i), x});
            }
            pieceStart = pieceEnd;
        }
    }
    return layout;
}

namespace {
void DrawPieces(const TextLayout& layout, const TextPlacement& placement, const Mat4& localToScreen, Color color,
                bool markupColors, Vec2 offset, float alpha, DrawBatch& batch, const std::shared_ptr<DeviceLink>& link)
{
    const float unit = placement.unitsPerPixel;
    const float top = BlockTop(layout, placement) + offset.y;
    for (const TextPiece& piece : layout.pieces)
    {
        const float lineLeft =
            placement.box.x + offset.x +
            AlignOffset(placement.box.width, layout.lineWidths[piece.line] * unit, placement.horizontal);
        const Vec2 size = piece.texture->Size() * unit;
        const float lineTop = top - static_cast<float>(piece.line) * layout.lineHeight * unit;
        const Vec2 min(lineLeft + piece.x * unit, lineTop - size.y);
        const bool ownColor = markupColors && piece.color;
        Color tint = ownColor ? *piece.color : color;
        if (ownColor) tint.a *= color.a; // markup colours carry the text's own transparency
        tint.a *= alpha;
        batch.AddQuad(piece.texture->DeviceTexture(link),
                      MakeQuad(localToScreen, min, min + size, Vec2(0.0f), Vec2(1.0f), tint));
    }
}
} // namespace

void DrawTextLayout(const TextLayout& layout, const TextPlacement& placement, const Mat4& localToScreen, Color color,
                    float alpha, DrawBatch& batch, const std::shared_ptr<DeviceLink>& link)
{
    DrawPieces(layout, placement, localToScreen, color, true, Vec2(0.0f), alpha, batch, link);
}

void DrawTextOutline(const TextLayout& layout, const TextPlacement& placement, const Mat4& localToScreen, Color color,
                     float width, float alpha, DrawBatch& batch, const std::shared_ptr<DeviceLink>& link)
{
    if (width <= 0.0f || color.a <= 0.0f) return;
    // Eight shifted copies make a ring around every glyph; the diagonals sit on the same circle.
    const float d = width * 0.70710678f;
    const Vec2 offsets[] = {{width, 0.0f}, {-width, 0.0f}, {0.0f, width}, {0.0f, -width},
                            {d, d},        {d, -d},        {-d, d},       {-d, -d}};
    for (const Vec2 offset : offsets)
        DrawPieces(layout, placement, localToScreen, color, false, offset, alpha, batch, link);
}

Vec2 TextCaretPosition(const TextLayout& layout, const TextPlacement& placement, float& height)
{
    const float unit = placement.unitsPerPixel;
    height = layout.lineHeight * unit;
    // A layout without lines is treated as one line of zero width, so the caret stands where the
    // first character would.
    const std::size_t last = layout.lineWidths.empty() ? 0 : layout.lineWidths.size() - 1;
    const float width = layout.lineWidths.empty() ? 0.0f : layout.lineWidths[last] * unit;
    const float x = placement.box.x + AlignOffset(placement.box.width, width, placement.horizontal) + width;
    const float lineTop = BlockTop(layout, placement) - static_cast<float>(last) * height;
    return {x, lineTop - height};
}

const TextLayout& CachedTextLayout::Get(const std::string& text, bool richText, const TextStyle& style, float wrapWidth,
                                        TextCache& cache)
{
    // `valid_` forces the first layout, whatever the stored values. The kept pieces share
    // ownership of their textures, so TextCache::EndFrame does not drop them while they are held
    // here, although Render is no longer called for them.
    if (!valid_ || text_ != text || style_.pixelSize != style.pixelSize || style_.bold != style.bold ||
        style_.fontPath != style.fontPath || wrapWidth_ != wrapWidth || richText_ != richText)
    {
        layout_ = LayOutText(text, richText, style, wrapWidth, cache);
        text_ = text;
        style_ = style;
        wrapWidth_ = wrapWidth;
        richText_ = richText;
        valid_ = true;
    }
    return layout_;
}

} // namespace engine
