/*
 * Checks texture scaling and canvas resizing pixel by pixel. The source textures carry their own
 * coordinates in the red and green channels, so a result pixel shows which source pixel it was
 * taken from, or which ones were blended. Rows count from the bottom throughout. The tests cover
 * nearest and bilinear sampling, shifted and centred canvases, the mipmap chain of the results,
 * and the refusal of unusable input.
 */
#include "engine/log/log.hpp"
#include "toolkit/texture_utils.hpp"

#include <gtest/gtest.h>

using engine::Color32;
using engine::Texture;

namespace {

// White with zero alpha, the expected colour of canvas pixels that the source does not cover.
constexpr Color32 kBlank{255, 255, 255, 0};

// Every pixel tells where it came from: red counts columns, green counts rows from the bottom.
Color32 Marker(int x, int y)
{
    // Fits a byte up to index 6, which gives 250; index 7 would wrap round and no longer be
    // unique. The sources built from it here are at most 4 pixels wide and high. The step of 40
    // keeps a blend of two neighbours, such as 30 between 10 and 50, apart from both.
    return {static_cast<std::uint8_t>(10 + 40 * x), static_cast<std::uint8_t>(10 + 40 * y), 0, 255};
}

std::shared_ptr<Texture> Marked(int width, int height)
{
    auto texture = std::make_shared<Texture>(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            texture->SetPixel32(x, y, Marker(x, y));
    // Applied after the last pixel is written, so the source is complete before it is scaled or
    // copied.
    texture->Apply();
    return texture;
}

std::string Text(Color32 c)
{
    return "(" + std::to_string(c.r) + ", " + std::to_string(c.g) + ", " + std::to_string(c.b) + ", " +
           std::to_string(c.a) + ")";
}

// The source column is x * srcW / dstW rounded down, and rows follow the same rule. From 2 to 4
// pixels the positions 0, 0.5, 1 and 1.5 give columns 0, 0, 1 and 1. The case that goes from 4 x 2
// to 2 x 4 would expose a mix-up of width and height.
TEST(TextureUtilsScale, NearestPicksTheSourcePixelAtEachTargetPixelsLowerLeftCorner)
{
    struct Case
    {
        int srcW, srcH, dstW, dstH;
        std::vector<int> columns; // source column of each target column
        std::vector<int> rows;    // source row of each target row (from the bottom)
    };
    const Case cases[] = {
        {4, 4, 2, 2, {0, 2}, {0, 2}},
        {3, 3, 3, 3, {0, 1, 2}, {0, 1, 2}},
        {2, 2, 4, 4, {0, 0, 1, 1}, {0, 0, 1, 1}},
        {3, 3, 2, 2, {0, 1}, {0, 1}}, // 1.5 rounds down
        {4, 2, 2, 4, {0, 2}, {0, 0, 1, 1}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.srcW) + "x" + std::to_string(c.srcH) + " to " + std::to_string(c.dstW) + "x" +
                     std::to_string(c.dstH));
        const auto scaled = TextureUtils::ScaleTexture(Marked(c.srcW, c.srcH), c.dstW, c.dstH, false);
        ASSERT_TRUE(scaled);
        ASSERT_EQ(scaled->width(), c.dstW);
        ASSERT_EQ(scaled->height(), c.dstH);
        for (int y = 0; y < c.dstH; ++y)
            for (int x = 0; x < c.dstW; ++x)
                EXPECT_EQ(scaled->GetPixel32(x, y), Marker(c.columns[x], c.rows[y])) << "at " << x << ", " << y;
    }
}

TEST(TextureUtilsScale, BilinearSamplesLowerLeftCornersWithTheSourcesWrapMode)
{
    // 2 x 2 to 4 x 4: u = 0, 0.25, 0.5, 0.75 meet the texel centres at -0.5, 0, 0.5 and 1 texels.
    auto source = Marked(2, 2);
    const auto clamped = TextureUtils::ScaleTexture(source, 4, 4, true);
    ASSERT_TRUE(clamped);
    // The source columns hold 10 and 50. Position -0.5 is clamped to 10, 0 hits 10, 0.5 blends to
    // 30 and 1 hits 50. Rows use the same ramp in green.
    const std::uint8_t clampRamp[] = {10, 10, 30, 50};
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(clamped->GetPixel32(x, y), (Color32{clampRamp[x], clampRamp[y], 0, 255}))
                << "at " << x << ", " << y << ": " << Text(clamped->GetPixel32(x, y));

    // With repeat the first column mixes the last source column in.
    source->wrapMode = engine::TextureWrapMode::Repeat;
    // The wrap mode is taken from the source at the time of the call, so the texture scaled
    // earlier is not affected.
    const auto repeated = TextureUtils::ScaleTexture(source, 4, 4, true);
    ASSERT_TRUE(repeated);
    // Only the first value differs from clamping: position -0.5 lies halfway between the wrapped
    // last column, 50, and the first, 10, which gives 30.
    const std::uint8_t repeatRamp[] = {30, 10, 30, 50};
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(repeated->GetPixel32(x, y), (Color32{repeatRamp[x], repeatRamp[y], 0, 255}))
                << "at " << x << ", " << y << ": " << Text(repeated->GetPixel32(x, y));

    // 4 x 4 to 2 x 2: u = 0 and 0.5, i.e. texel positions -0.5 (clamped to column 0) and 1.5.
    const auto shrunk = TextureUtils::ScaleTexture(Marked(4, 4), 2, 2, true);
    ASSERT_TRUE(shrunk);
    // Position 1.5 lies halfway between columns 1 and 2, which hold 50 and 90, hence 70. Only the
    // two nearest columns count; the result is no average over the whole area.
    const std::uint8_t shrinkRamp[] = {10, 70};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 2; ++x)
            EXPECT_EQ(shrunk->GetPixel32(x, y), (Color32{shrinkRamp[x], shrinkRamp[y], 0, 255}))
                << "at " << x << ", " << y << ": " << Text(shrunk->GetPixel32(x, y));
}

TEST(TextureUtilsScale, ResultIsAppliedWithAMipmapChain)
{
    const auto scaled = TextureUtils::ScaleTexture(Marked(3, 3), 4, 2, false);
    ASSERT_TRUE(scaled);
    EXPECT_EQ(scaled->mipmapCount(), 3); // 4 x 2, 2 x 1, 1 x 1
    EXPECT_EQ(scaled->MipLevel(2).width, 1);
    EXPECT_EQ(scaled->MipLevel(2).height, 1);
}

// The offset is where the source's lower left corner lands on the canvas. With offset (-1, -2),
// canvas pixel (0, 0) shows source pixel (1, 2), and whatever falls outside the canvas is cut.
TEST(TextureUtilsCanvas, CopiesTheShiftedSourceOntoTransparentWhite)
{
    struct Case
    {
        const char* what;
        int srcW, srcH, dstW, dstH, offX, offY;
    };
    const Case cases[] = {
        {"larger canvas, positive offset", 2, 2, 4, 4, 1, 1},
        {"larger canvas, offset to the top right corner", 2, 3, 4, 4, 2, 1},
        {"negative offset crops left and bottom", 3, 3, 3, 3, -1, -2},
        {"smaller canvas crops right and top", 4, 4, 3, 2, 0, 0},
        {"offset past the right edge", 2, 2, 4, 4, 4, 0},
        {"offset past the top edge", 2, 2, 4, 4, 0, 7},
        {"offset past the left and bottom edges", 2, 2, 4, 4, -2, -5},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        const auto canvas = TextureUtils::ResizeCanvas(Marked(c.srcW, c.srcH), c.dstW, c.dstH, c.offX, c.offY);
        ASSERT_TRUE(canvas);
        ASSERT_EQ(canvas->width(), c.dstW);
        ASSERT_EQ(canvas->height(), c.dstH);
        // Even the smallest canvas here, 3 x 2, has a second level, so a count of 1 would mean
        // that no chain was built.
        EXPECT_GT(canvas->mipmapCount(), 1);
        for (int y = 0; y < c.dstH; ++y)
            for (int x = 0; x < c.dstW; ++x)
            {
                // Maps the canvas pixel back into the source. For an offset of 4 on a canvas 4
                // wide, sx runs from -4 to -1, so the whole canvas has to be blank.
                const int sx = x - c.offX;
                const int sy = y - c.offY;
                const bool inside = sx >= 0 && sy >= 0 && sx < c.srcW && sy < c.srcH;
                EXPECT_EQ(canvas->GetPixel32(x, y), inside ? Marker(sx, sy) : kBlank)
                    << "at " << x << ", " << y << ": " << Text(canvas->GetPixel32(x, y));
            }
    }
}

TEST(TextureUtilsCanvas, CentredOffsetsRoundDown)
{
    // 2 x 2 on 4 x 4 sits at (1, 1) with a blank border.
    const auto grown = TextureUtils::ResizeCanvas(Marked(2, 2), 4, 4);
    ASSERT_TRUE(grown);
    EXPECT_EQ(grown->GetPixel32(1, 1), Marker(0, 0));
    EXPECT_EQ(grown->GetPixel32(2, 2), Marker(1, 1));
    // Walks the four edges at once; the corners are simply checked twice.
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ(grown->GetPixel32(i, 0), kBlank);
        EXPECT_EQ(grown->GetPixel32(i, 3), kBlank);
        EXPECT_EQ(grown->GetPixel32(0, i), kBlank);
        EXPECT_EQ(grown->GetPixel32(3, i), kBlank);
    }

    // 10 x 10 on 9 x 9: floor(-0.5) = -1 cuts the left column and the bottom row only.
    auto big = std::make_shared<Texture>(10, 10);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            big->SetPixel32(x, y, {static_cast<std::uint8_t>(x), static_cast<std::uint8_t>(y), 7, 255});
    // The rounding matters here: integer division in C++ would turn -1 / 2 into 0 and cut the
    // right column and the top row instead.
    const auto cut = TextureUtils::ResizeCanvas(big, 9, 9);
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->GetPixel32(0, 0), (Color32{1, 1, 7, 255}));
    EXPECT_EQ(cut->GetPixel32(8, 8), (Color32{9, 9, 7, 255}));
}

// Both functions return null for a null source and for a width or height below 1, and each refused
// call logs exactly one error.
TEST(TextureUtils, RefusesAMissingSourceOrAnEmptyTarget)
{
    engine::LogCapture log;
    EXPECT_EQ(TextureUtils::ScaleTexture(nullptr, 2, 2, true), nullptr);
    EXPECT_EQ(TextureUtils::ScaleTexture(Marked(2, 2), 0, 2, false), nullptr);
    EXPECT_EQ(TextureUtils::ResizeCanvas(Marked(2, 2), 3, -1), nullptr);
    EXPECT_EQ(TextureUtils::ResizeCanvas(nullptr, 3, 3, 0, 0), nullptr);
    EXPECT_EQ(log.Texts(engine::LogLevel::Error).size(), 4u);
}

} // namespace
