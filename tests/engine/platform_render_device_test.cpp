/*
 * Draws into offscreen SDL devices and checks the pixels that come back, along with picture files,
 * text and software blending. Most tests follow one path: create a device, upload an Image as a
 * texture, clear, draw triangles, then read the frame and probe chosen pixels. Drawing accumulates
 * in the frame until the next Clear, so the order of draws matters. Blending is compared with a
 * plain integer reference, and failures are checked through captured log messages as well as
 * return values. Frames of 1920 x 1080 are used where the route through the renderer depends on
 * size.
 */
#include "engine/log/log.hpp"
#include "engine/platform/sdl/png_fit_decode.hpp"
#include "engine/platform/sdl/sdl_render_device.hpp"
#include "engine/platform/sdl/software_blend.hpp"
#include "tests/support/temp_dir.hpp"

#include <array>
#include <cmath>
#include <fstream>
#include <gtest/gtest.h>
#include <vector>

using namespace engine;

namespace {

Image SolidImage(int width, int height, std::array<std::uint8_t, 4> rgba)
{
    Image image;
    image.width = width;
    image.height = height;
    // Filled in place: GCC 12 at -O3 misreads repeated inserts as overflowing (-Wstringop-overflow).
    image.rgba.resize(static_cast<std::size_t>(width) * height * 4);
    // Bytes lie in the order red, green, blue, alpha, so i % 4 picks the channel: byte 6 is the
    // blue of the second pixel.
    for (std::size_t i = 0; i < image.rgba.size(); ++i)
        image.rgba[i] = rgba[i % 4];
    return image;
}

// Widens the bytes to int, so that a probe compares directly with plain numbers and with the
// results of ReferenceBlend.
std::array<int, 4> At(const Image& image, int x, int y)
{
    const std::uint8_t* p = image.Pixel(x, y);
    return {p[0], p[1], p[2], p[3]};
}

/// A quad from (x0, y0) to (x1, y1) covering the whole texture, tinted.
void DrawQuad(RenderDevice& device, TextureId texture, float x0, float y0, float x1, float y1,
              Color tint = Colors::White)
{
    const std::array<Vertex, 4> vertices{Vertex{{x0, y0}, tint, {0, 0}}, Vertex{{x1, y0}, tint, {1, 0}},
                                         Vertex{{x1, y1}, tint, {1, 1}}, Vertex{{x0, y1}, tint, {0, 1}}};
    // Two triangles share the diagonal from corner 0 to corner 2.
    // APictureAsLargeAsTheFrameIsNotSheared relies on this same index order to get a quad treated
    // as a rectangle, so changing it here could move these tests to another drawing route.
    const std::array<int, 6> indices{0, 1, 2, 0, 2, 3};
    device.DrawTriangles(texture, vertices, indices);
}

// Gives each test a fresh 64 x 48 device, so textures and clips never carry over. The fatal
// assertion in SetUp keeps the test body from running with a null device.
class HeadlessDevice : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        device = SdlRenderDevice::CreateHeadless(64, 48);
        ASSERT_NE(device, nullptr);
    }
    std::unique_ptr<SdlRenderDevice> device;
};

TEST_F(HeadlessDevice, ViewportIsTheOffscreenSize)
{
    const PixelRect viewport = device->Viewport();
    EXPECT_EQ(viewport.x, 0);
    EXPECT_EQ(viewport.y, 0);
    EXPECT_EQ(viewport.width, 64);
    EXPECT_EQ(viewport.height, 48);
    EXPECT_TRUE(device->IsHeadless());
    const Image frame = device->ReadPixels();
    EXPECT_EQ(frame.width, 64);
    EXPECT_EQ(frame.height, 48);
    EXPECT_EQ(frame.rgba.size(), 64u * 48u * 4u);
}

TEST_F(HeadlessDevice, RedTexturedQuadLandsWhereItWasDrawn)
{
    device->Clear(Colors::Black);
    const TextureId red = device->CreateTexture(SolidImage(4, 4, {255, 0, 0, 255}));
    ASSERT_TRUE(red);
    // The quad fills x 10 to 29 and y 8 to 27. The probes take its middle, a point one pixel
    // inside its top-left corner, and points before, to the right of and below it.
    DrawQuad(*device, red, 10, 8, 30, 28);
    const Image frame = device->ReadPixels();
    EXPECT_EQ(At(frame, 20, 18), (std::array<int, 4>{255, 0, 0, 255}));
    EXPECT_EQ(At(frame, 11, 9), (std::array<int, 4>{255, 0, 0, 255}));
    EXPECT_EQ(At(frame, 5, 5), (std::array<int, 4>{0, 0, 0, 255}));
    EXPECT_EQ(At(frame, 40, 18), (std::array<int, 4>{0, 0, 0, 255}));
    EXPECT_EQ(At(frame, 20, 35), (std::array<int, 4>{0, 0, 0, 255}));
}

TEST_F(HeadlessDevice, TintAndAlphaBlendOverWhatIsThere)
{
    device->Clear(Colors::Black);
    // Untextured: vertex colours only.
    DrawQuad(*device, TextureId{}, 0, 0, 64, 48, Colors::Red);
    // A white texture tinted half-transparent green over the red.
    const TextureId white = device->CreateTexture(SolidImage(2, 2, {255, 255, 255, 255}));
    // Half of the red stays and half of the green is added: 255 * 0.5 gives about 127 for each.
    // The tolerance of 3 leaves room for how 0.5 becomes a byte and how the sums round.
    DrawQuad(*device, white, 0, 0, 32, 48, Color{0, 1, 0, 0.5f});
    const Image frame = device->ReadPixels();
    const auto blended = At(frame, 16, 24);
    EXPECT_NEAR(blended[0], 127, 3);
    EXPECT_NEAR(blended[1], 128, 3);
    EXPECT_EQ(blended[2], 0);
    // x 48 lies right of the tinted quad, so the first fill must still be pure red there.
    EXPECT_EQ(At(frame, 48, 24), (std::array<int, 4>{255, 0, 0, 255}));
}

TEST_F(HeadlessDevice, ClipLimitsDrawingUntilLifted)
{
    device->Clear(Colors::Black);
    device->SetClip(PixelRect{0, 0, 32, 48});
    DrawQuad(*device, TextureId{}, 0, 0, 64, 48, Colors::Blue);
    Image frame = device->ReadPixels();
    EXPECT_EQ(At(frame, 10, 10), (std::array<int, 4>{0, 0, 255, 255}));
    EXPECT_EQ(At(frame, 50, 10), (std::array<int, 4>{0, 0, 0, 255}));

    // An empty rectangle is a real clip and differs from nullopt, which lifts clipping. The frame
    // is not cleared in between, so the blue from the first draw must survive the hidden green
    // one.
    device->SetClip(PixelRect{0, 0, 0, 0});
    DrawQuad(*device, TextureId{}, 0, 0, 64, 48, Colors::Green);
    frame = device->ReadPixels();
    EXPECT_EQ(At(frame, 10, 10), (std::array<int, 4>{0, 0, 255, 255})) << "an empty clip hides everything";

    device->SetClip(std::nullopt);
    DrawQuad(*device, TextureId{}, 0, 0, 64, 48, Colors::Green);
    frame = device->ReadPixels();
    EXPECT_EQ(At(frame, 50, 10), (std::array<int, 4>{0, 255, 0, 255}));
}

TEST_F(HeadlessDevice, DestroyedTextureDrawsNothing)
{
    device->Clear(Colors::Black);
    const TextureId red = device->CreateTexture(SolidImage(1, 1, {255, 0, 0, 255}));
    EXPECT_EQ(device->TextureCount(), 1u);
    device->DestroyTexture(red);
    EXPECT_EQ(device->TextureCount(), 0u);
    // The caller still holds the id after the texture is gone. The quad is tinted white, so
    // treating a stale id as untextured would paint the frame white; black shows that the draw was
    // dropped.
    DrawQuad(*device, red, 0, 0, 64, 48);
    EXPECT_EQ(At(device->ReadPixels(), 30, 30), (std::array<int, 4>{0, 0, 0, 255}));
}

TEST_F(HeadlessDevice, BadInputIsRefusedWithAWarning)
{
    LogCapture log;
    EXPECT_FALSE(device->CreateTexture(Image{}));
    device->Clear(Colors::Black);
    const std::array<Vertex, 3> vertices{Vertex{{0, 0}, Colors::Red}, Vertex{{64, 0}, Colors::Red},
                                         Vertex{{0, 48}, Colors::Red}};
    // Index 7 points past the three vertices, so the whole call is refused. Pixel (2, 2) lies
    // inside the triangle that valid indices would give, so black there proves that nothing was
    // drawn.
    const std::array<int, 3> indices{0, 1, 7};
    device->DrawTriangles(TextureId{}, vertices, indices);
    EXPECT_EQ(At(device->ReadPixels(), 2, 2), (std::array<int, 4>{0, 0, 0, 255}));
    // One warning comes from the empty image and one from the bad index.
    EXPECT_EQ(log.Texts(LogLevel::Warning).size(), 2u);
}

TEST_F(HeadlessDevice, PngRoundTripKeepsEveryPixel)
{
    test_support::TempDir dir;
    Image image = SolidImage(5, 3, {0, 0, 0, 0});
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
        {
            std::uint8_t* p = image.Pixel(x, y);
            // Red and green both encode the position, so swapped rows or columns would show. Alpha
            // falls from 255 at x 0 to 95 at x 4, which checks that colours come back unchanged
            // under partial alpha, not scaled by it.
            p[0] = static_cast<std::uint8_t>(x * 50);
            p[1] = static_cast<std::uint8_t>(y * 100);
            p[2] = 7;
            p[3] = static_cast<std::uint8_t>(255 - x * 40);
        }
    const std::string path = (dir / "round.png").string();
    ASSERT_TRUE(SavePng(image, path));
    const Image loaded = device->LoadImage(path);
    EXPECT_EQ(loaded.width, 5);
    EXPECT_EQ(loaded.height, 3);
    EXPECT_EQ(loaded.rgba, image.rgba);
}

TEST_F(HeadlessDevice, FrameSavedAsPngReadsBackTheSame)
{
    test_support::TempDir dir;
    device->Clear(Colors::Black);
    DrawQuad(*device, TextureId{}, 8, 8, 24, 24, Colors::Green);
    const Image frame = device->ReadPixels();
    const std::string path = (dir / "frame.png").string();
    ASSERT_TRUE(SavePng(frame, path));
    const Image loaded = device->LoadImage(path);
    ASSERT_EQ(loaded.width, 64);
    EXPECT_EQ(loaded.rgba, frame.rgba);
    EXPECT_EQ(At(loaded, 16, 16), (std::array<int, 4>{0, 255, 0, 255}));
}

TEST_F(HeadlessDevice, MissingOrBrokenPicturesLoadEmpty)
{
    test_support::TempDir dir;
    LogCapture log;
    EXPECT_TRUE(device->LoadImage((dir / "absent.png").string()).IsEmpty());
    // The temporary stream is destroyed at the end of the statement, which closes the file before
    // LoadImage opens it.
    std::ofstream(dir / "broken.png") << "not a picture";
    EXPECT_TRUE(device->LoadImage((dir / "broken.png").string()).IsEmpty());
    EXPECT_FALSE(SavePng(Image{}, (dir / "empty.png").string()));
    EXPECT_FALSE(SavePng(SolidImage(1, 1, {1, 2, 3, 4}), (dir / "no-such-folder" / "x.png").string()));
    // Each of the four failing calls, two loads and two saves, must log exactly one warning.
    EXPECT_EQ(log.Texts(LogLevel::Warning).size(), 4u);
}

TEST_F(HeadlessDevice, SvgLoadsAtItsOwnSizeOrScaledToAWidth)
{
    test_support::TempDir dir;
    std::ofstream(dir / "flag.svg") << R"(<svg xmlns="http://www.w3.org/2000/svg" width="40" height="20">
  <rect x="0" y="0" width="20" height="20" fill="#ff0000"/>
  <rect x="20" y="0" width="20" height="20" fill="#0000ff"/>
</svg>)";
    const std::string path = (dir / "flag.svg").string();
    const Image native = device->LoadImage(path);
    ASSERT_EQ(native.width, 40);
    ASSERT_EQ(native.height, 20);
    EXPECT_EQ(At(native, 5, 10), (std::array<int, 4>{255, 0, 0, 255}));
    EXPECT_EQ(At(native, 35, 10), (std::array<int, 4>{0, 0, 255, 255}));

    // The second argument is the wanted width; the height follows the picture's shape, so 40 x 20
    // at width 80 becomes 80 x 40. The colour border moves from x 20 to x 40, and the probes stay
    // well clear of it.
    const Image scaled = device->LoadImage(path, 80);
    ASSERT_EQ(scaled.width, 80);
    ASSERT_EQ(scaled.height, 40);
    EXPECT_EQ(At(scaled, 10, 20), (std::array<int, 4>{255, 0, 0, 255}));
    EXPECT_EQ(At(scaled, 70, 20), (std::array<int, 4>{0, 0, 255, 255}));
}

// Measures the ink of rendered text by counting pixels with alpha above 128. It starts at byte 3
// and steps by 4 to visit alpha alone, and faint edge pixels are left out, so the counts compare
// solid strokes.
int OpaquePixels(const Image& image)
{
    int count = 0;
    for (std::size_t i = 3; i < image.rgba.size(); i += 4)
        count += image.rgba[i] > 128 ? 1 : 0;
    return count;
}

TEST_F(HeadlessDevice, CzechTextRendersWhiteAtTheMeasuredSize)
{
    const std::string text = "Příliš žluťoučký kůň úpěl ďábelské ódy";
    const TextStyle style{.fontPath = "", .pixelSize = 24, .bold = false};
    const Image line = device->RenderText(text, style);
    ASSERT_FALSE(line.IsEmpty());
    int width = 0;
    int height = 0;
    // The measured size must equal the rendered size exactly, because layout done from MeasureText
    // would otherwise not match the picture from RenderText.
    device->MeasureText(text, style, width, height);
    EXPECT_EQ(line.width, width);
    EXPECT_EQ(line.height, height);
    EXPECT_GT(width, 200);
    EXPECT_GT(OpaquePixels(line), 500);
    // Every visible pixel must be pure white with its coverage held in alpha alone, so that a
    // vertex tint can give the text its colour. Grey edge pixels would darken that tint. Fully
    // transparent pixels are not checked.
    for (std::size_t i = 0; i < line.rgba.size(); i += 4)
        if (line.rgba[i + 3] > 0)
        {
            ASSERT_EQ(line.rgba[i], 255);
            ASSERT_EQ(line.rgba[i + 1], 255);
            ASSERT_EQ(line.rgba[i + 2], 255);
        }
}

TEST_F(HeadlessDevice, AccentsAddInkToTheirLetters)
{
    // With the accents present the glyphs carry more ink than their plain forms.
    const TextStyle style{.fontPath = "", .pixelSize = 32, .bold = false};
    EXPECT_GT(OpaquePixels(device->RenderText("řžťůě", style)), OpaquePixels(device->RenderText("rztue", style)));
}

TEST_F(HeadlessDevice, BoldIsHeavierAndSizesDiffer)
{
    const std::string text = "Husité";
    const Image regular = device->RenderText(text, TextStyle{.fontPath = "", .pixelSize = 20, .bold = false});
    const Image bold = device->RenderText(text, TextStyle{.fontPath = "", .pixelSize = 20, .bold = true});
    const Image large = device->RenderText(text, TextStyle{.fontPath = "", .pixelSize = 40, .bold = false});
    EXPECT_GT(OpaquePixels(bold), OpaquePixels(regular));
    // Doubling the pixel size must give more than one and a half times the height. The test does
    // not ask for exactly twice, since line heights are whole pixels.
    EXPECT_GT(large.height, regular.height * 3 / 2);
}

TEST_F(HeadlessDevice, EmptyTextAndMissingFont)
{
    const TextStyle style{.fontPath = "", .pixelSize = 20, .bold = false};
    EXPECT_TRUE(device->RenderText("", style).IsEmpty());
    // Starting at -1 shows that MeasureText writes both values. Empty text has no width but still
    // has the height of a line.
    int width = -1;
    int height = -1;
    device->MeasureText("", style, width, height);
    EXPECT_EQ(width, 0);
    EXPECT_GT(height, 0);

    LogCapture log;
    const TextStyle missing{.fontPath = "/nonexistent/font.ttf", .pixelSize = 20, .bold = false};
    EXPECT_TRUE(device->RenderText("x", missing).IsEmpty());
    EXPECT_TRUE(device->RenderText("y", missing).IsEmpty());
    // The height is still positive from the empty text above, so reading 0 here proves that a
    // missing font resets the outputs and does not leave old values in them.
    device->MeasureText("x", missing, width, height);
    EXPECT_EQ(width, 0);
    EXPECT_EQ(height, 0);
    EXPECT_EQ(log.Texts(LogLevel::Warning).size(), 1u) << "a missing font is reported once";
}

TEST(HeadlessDeviceCreation, RejectsANonPositiveSizeAndSurvivesRepeatedCreation)
{
    LogCapture log;
    EXPECT_EQ(SdlRenderDevice::CreateHeadless(0, 10), nullptr);
    EXPECT_FALSE(log.Texts(LogLevel::Error).empty());
    // Each device is destroyed at the end of its pass, before the next one is created. Drawing and
    // rendering text in every pass checks that whatever one device tears down is set up again for
    // the next.
    for (int i = 0; i < 3; ++i)
    {
        auto device = SdlRenderDevice::CreateHeadless(8, 8);
        ASSERT_NE(device, nullptr);
        device->Clear(Colors::Red);
        EXPECT_EQ(At(device->ReadPixels(), 4, 4), (std::array<int, 4>{255, 0, 0, 255}));
        EXPECT_FALSE(device->RenderText("Á", TextStyle{}).IsEmpty());
    }
}

} // namespace

namespace {

// A 1920 x 1080 picture in four coloured quarters.
Image Quarters()
{
    // The quarters come out black at the top left, magenta at the top right, cyan at the bottom
    // left and yellow at the bottom right. Blue is set where exactly one of right and bottom
    // holds. Since all four colours differ, a probe tells which quarter it landed in.
    Image image;
    image.width = 1920;
    image.height = 1080;
    image.rgba.resize(static_cast<std::size_t>(image.width) * image.height * 4);
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
        {
            std::uint8_t* p = image.Pixel(x, y);
            const bool right = x >= image.width / 2;
            const bool bottom = y >= image.height / 2;
            p[0] = right ? 255 : 0;
            p[1] = bottom ? 255 : 0;
            p[2] = right != bottom ? 255 : 0;
            p[3] = 255;
        }
    return image;
}

} // namespace

TEST(LargeHeadlessFrame, APictureAsLargeAsTheFrameIsNotSheared)
{
    // Upright quads and free triangles take different ways through the software renderer; the
    // second quad's triangles are listed out of the quad order and so are drawn as triangles,
    // and the third is rotated a little.
    struct Case
    {
        const char* name;
        std::array<int, 6> indices;
        float turn;
    };
    const Case cases[] = {{"upright quad", {0, 1, 2, 0, 2, 3}, 0.0f},
                          {"triangles", {0, 1, 2, 2, 3, 0}, 0.0f},
                          {"turned", {0, 1, 2, 0, 2, 3}, 0.02f}};
    for (const auto& c : cases)
    {
        auto device = SdlRenderDevice::CreateHeadless(1920, 1080);
        ASSERT_NE(device, nullptr);
        const TextureId texture = device->CreateTexture(Quarters());
        device->Clear(Colors::Black);
        const Vec2 centre{960.0f, 540.0f};
        // Turns a corner about the frame's centre. With a turn of 0 it returns the point
        // unchanged; with 0.02 radians the corner (0, 0) moves to about (11, -19), so the edges
        // slant while every probe stays in its own quarter.
        const auto corner = [&](float x, float y) {
            const Vec2 d = Vec2(x, y) - centre;
            return centre + Vec2(d.x * std::cos(c.turn) - d.y * std::sin(c.turn),
                                 d.x * std::sin(c.turn) + d.y * std::cos(c.turn));
        };
        const std::array<Vertex, 4> vertices{
            Vertex{corner(0, 0), Colors::White, {0, 0}}, Vertex{corner(1920, 0), Colors::White, {1, 0}},
            Vertex{corner(1920, 1080), Colors::White, {1, 1}}, Vertex{corner(0, 1080), Colors::White, {0, 1}}};
        device->DrawTriangles(texture, vertices, c.indices);
        const Image frame = device->ReadPixels();
        // The middle of each quarter, and points next to the diagonal where the two triangles meet.
        const struct
        {
            // The shared diagonal runs along y = x * 9 / 16. Point (700, 420) lies below it, where
            // y would be about 394, and (1200, 640) lies above it, where y would be 675, so both
            // triangles are sampled close to their common edge.
            int x, y;
            std::array<int, 4> rgba;
        } probes[] = {{480, 270, {0, 0, 0, 255}},      {1440, 270, {255, 0, 255, 255}}, {480, 810, {0, 255, 255, 255}},
                      {1440, 810, {255, 255, 0, 255}}, {700, 420, {0, 0, 0, 255}},      {1200, 640, {255, 255, 0, 255}},
                      {1300, 700, {255, 255, 0, 255}}, {600, 300, {0, 0, 0, 255}}};
        for (const auto& probe : probes)
            EXPECT_EQ(At(frame, probe.x, probe.y), probe.rgba) << c.name << " at " << probe.x << ", " << probe.y;
    }
}

namespace {

// A 64 x 16 strip, dark with a gold edge along its bottom four rows.
Image EdgedStrip()
{
    // The gold covers rows 12 to 15 only, which makes the strip lopsided: a mirrored or wrongly
    // turned copy puts the gold on another side.
    Image image = SolidImage(64, 16, {40, 20, 10, 255});
    for (int y = 12; y < 16; ++y)
        for (int x = 0; x < 64; ++x)
        {
            std::uint8_t* p = image.Pixel(x, y);
            p[0] = 230;
            p[1] = 180;
            p[2] = 40;
        }
    return image;
}

} // namespace

TEST(RotatedQuadHeadless, AQuarterTurnKeepsTheEdgeAlongItsSide)
{
    // The strip turned a quarter: its length runs down the screen and its gold edge lies along the
    // left side. The rectangle is upright, so only the texture coordinates say it is turned.
    auto device = SdlRenderDevice::CreateHeadless(64, 80);
    ASSERT_NE(device, nullptr);
    const TextureId texture = device->CreateTexture(EdgedStrip());
    device->Clear(Colors::Black);
    // Corners in the order a turned sprite lists them: its bottom-left corner is now top-left.
    const std::array<Vertex, 4> vertices{Vertex{{0, 16}, Colors::White, {0, 1}}, Vertex{{0, 80}, Colors::White, {1, 1}},
                                         Vertex{{16, 80}, Colors::White, {1, 0}},
                                         Vertex{{16, 16}, Colors::White, {0, 0}}};
    const std::array<int, 6> indices{0, 1, 2, 0, 2, 3};
    device->DrawTriangles(texture, vertices, indices);
    const Image frame = device->ReadPixels();
    // The strip now covers x 0 to 15 and y 16 to 79, and v falls from 1 to 0 as x grows. The
    // centre of pixel x 1 maps to row 16 - 1.5 = 14.5, which is gold, and that of x 12 maps to row
    // 3.5, which is dark. The three y values lie near the top, in the middle and near the bottom.
    for (int y : {18, 40, 78})
    {
        EXPECT_EQ(At(frame, 1, y), (std::array<int, 4>{230, 180, 40, 255})) << "edge at y " << y;
        EXPECT_EQ(At(frame, 12, y), (std::array<int, 4>{40, 20, 10, 255})) << "inside at y " << y;
    }
}

TEST(LargeHeadlessFrame, SplitPiecesOfAnUprightPictureStayInPlace)
{
    // A picture part that does not start on a whole texel cannot be copied as a rectangle, so its
    // two large triangles are split; the pieces line up on whole pixels like rectangles do.
    Image picture = Quarters();
    auto device = SdlRenderDevice::CreateHeadless(1920, 1080);
    ASSERT_NE(device, nullptr);
    const TextureId texture = device->CreateTexture(picture);
    device->Clear(Colors::Black);
    // An offset of 0.4 of a texel is enough to keep the picture part off a whole texel, yet too
    // small to move the quarters visibly.
    const float u0 = 0.4f / 1920.0f;
    const float v0 = 0.4f / 1080.0f;
    // The corners start at the bottom left and run along the bottom before going up. The v values
    // follow them, 1 at the bottom and v0 at the top, so the picture still appears upright.
    const std::array<Vertex, 4> vertices{
        Vertex{{0, 1080}, Colors::White, {u0, 1}}, Vertex{{1920, 1080}, Colors::White, {1, 1}},
        Vertex{{1920, 0}, Colors::White, {1, v0}}, Vertex{{0, 0}, Colors::White, {u0, v0}}};
    const std::array<int, 6> indices{0, 1, 2, 0, 2, 3};
    device->DrawTriangles(texture, vertices, indices);
    const Image frame = device->ReadPixels();
    // The steps give a grid of 16 rows by 27 columns that reaches into all four quarters. The
    // picture is as large as the frame, so each frame pixel is compared with the picture pixel at
    // the same place.
    for (int y = 8; y < 1080; y += 67)
        for (int x = 8; x < 1920; x += 71)
        {
            if (std::abs(x - 960) < 4 || std::abs(y - 540) < 4) continue; // where the quarters meet
            ASSERT_EQ(At(frame, x, y), At(picture, x, y)) << "at " << x << ", " << y;
        }
}

TEST(SeamsHeadless, PicturesMeetingBetweenPixelsLeaveNoGapAcrossOrDown)
{
    // Red and blue are copied as upright rectangles, the green between them is turned a quarter and
    // so drawn as triangles; the edges where they meet fall between pixels, as a fitted frame's do.
    for (const bool down : {false, true})
    {
        SCOPED_TRACE(down ? "down" : "across");
        auto device = SdlRenderDevice::CreateHeadless(64, 64);
        ASSERT_NE(device, nullptr);
        const TextureId red = device->CreateTexture(SolidImage(4, 4, {255, 0, 0, 255}));
        const TextureId green = device->CreateTexture(SolidImage(4, 4, {0, 255, 0, 255}));
        const TextureId blue = device->CreateTexture(SolidImage(4, 4, {0, 0, 255, 255}));
        device->Clear(Colors::Black);
        // Swaps the axes for the second pass, so the same positions describe three bands side by
        // side or three bands stacked. The later probes go through it too and follow the bands in
        // either direction.
        const auto at = [&](float along, float side) { return down ? Vec2(side, along) : Vec2(along, side); };
        const auto upright = [&](TextureId texture, float from, float to) {
            const std::array<Vertex, 4> vertices{
                Vertex{at(from, 0), Colors::White, {0, 0}}, Vertex{at(to, 0), Colors::White, {1, 0}},
                Vertex{at(to, 64), Colors::White, {1, 1}}, Vertex{at(from, 64), Colors::White, {0, 1}}};
            const std::array<int, 6> indices{0, 1, 2, 0, 2, 3};
            device->DrawTriangles(texture, vertices, indices);
        };
        upright(red, 0.0f, 26.67f);
        // The green band reuses the exact edge positions 26.67 and 40.33 of its neighbours. Both
        // edges fall inside a pixel, so the two drawing routes must agree on who fills pixels 26
        // and 40.
        const std::array<Vertex, 4> turned{
            Vertex{at(26.67f, 0), Colors::White, {0, 1}}, Vertex{at(26.67f, 64), Colors::White, {1, 1}},
            Vertex{at(40.33f, 64), Colors::White, {1, 0}}, Vertex{at(40.33f, 0), Colors::White, {0, 0}}};
        const std::array<int, 6> indices{0, 1, 2, 0, 2, 3};
        device->DrawTriangles(green, turned, indices);
        upright(blue, 40.33f, 64.0f);
        const Image frame = device->ReadPixels();
        int colour = 0; // red, green, blue in turn, none left out
        for (int i = 0; i < 64; ++i)
        {
            const Vec2 p = at(static_cast<float>(i), 20.0f);
            const std::array<int, 4> pixel = At(frame, static_cast<int>(p.x), static_cast<int>(p.y));
            ASSERT_NE(pixel, (std::array<int, 4>{0, 0, 0, 255})) << "a seam at " << i;
            // colour is the channel expected to be full, and it only moves forward. At the first
            // green pixel channel 0 is not 255, so it steps to 1 and stops. A red pixel after
            // green would push it through 2 to 3 and fail the check below. A pixel mixed from two
            // bands fails too, unless a channel still ahead is full.
            while (colour < 3 && pixel[static_cast<std::size_t>(colour)] != 255)
                ++colour;
            ASSERT_LT(colour, 3) << "out of order at " << i;
        }
        EXPECT_EQ(colour, 2);
    }
}

namespace {

// SDL's software sums for blend mode BLEND with modulation, written out plainly.
std::array<int, 4> ReferenceBlend(std::array<int, 4> s, std::array<int, 4> d, std::array<int, 4> mod)
{
    // Each division truncates on its own, and merging two of them could change a result by one.
    // For source red 200, alpha 255, modulation alpha 128 and destination red 51, a is 128, the
    // source part is 200 * 128 / 255 = 100, the destination part is 127 * 51 / 255 = 25, and the
    // result is 125.
    int a = s[3] * mod[3] / 255;
    std::array<int, 3> c{s[0] * mod[0] / 255, s[1] * mod[1] / 255, s[2] * mod[2] / 255};
    if (a < 255)
        for (int& v : c)
            v = v * a / 255;
    return {c[0] + (255 - a) * d[0] / 255, c[1] + (255 - a) * d[1] / 255, c[2] + (255 - a) * d[2] / 255,
            a + (255 - a) * d[3] / 255};
}

TEST(SoftwareBlend, MatchesSdlsSumsForEveryKindOfPixel)
{
    // 300 pixels a row: more than one run of the blender, and an odd length.
    constexpr int kWidth = 300;
    std::vector<std::uint8_t> src(kWidth * 4);
    std::vector<std::uint8_t> dst(kWidth * 4);
    // The four modulations cover no change, alpha alone, colour alone, and both together with red
    // switched off and an alpha of 1, where truncation matters most.
    const std::array<std::array<int, 4>, 4> mods{
        {{255, 255, 255, 255}, {255, 255, 255, 128}, {200, 90, 10, 255}, {0, 255, 37, 1}}};
    for (const auto& mod : mods)
        for (int round = 0; round < 40; ++round)
        {
            for (int i = 0; i < kWidth * 4; ++i)
            {
                // The factors 37 and 53 are odd, so each pattern runs through all 256 byte values
                // before repeating, and the round shifts where it starts. Source and destination
                // use different factors so that they pair up in many ways.
                src[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>((i * 37 + round * 101) % 256);
                dst[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>((i * 53 + round * 29 + 7) % 256);
            }
            // Fully transparent and fully opaque pixels too.
            src[3] = 0;
            src[7] = 255;
            // The blend writes over dst, so the reference needs a copy of the row as it was. In
            // the next round dst is filled afresh.
            const std::vector<std::uint8_t> before = dst;
            BlendModulated(src.data(), kWidth * 4, dst.data(), kWidth * 4, kWidth, 1,
                           {static_cast<std::uint8_t>(mod[0]), static_cast<std::uint8_t>(mod[1]),
                            static_cast<std::uint8_t>(mod[2]), static_cast<std::uint8_t>(mod[3])});
            for (int x = 0; x < kWidth; ++x)
            {
                const auto p = [&](const std::vector<std::uint8_t>& v) {
                    const std::size_t i = static_cast<std::size_t>(x) * 4;
                    return std::array<int, 4>{v[i], v[i + 1], v[i + 2], v[i + 3]};
                };
                ASSERT_EQ(p(dst), ReferenceBlend(p(src), p(before), mod)) << "pixel " << x << ", round " << round;
            }
        }
}

TEST_F(HeadlessDevice, StretchedAndTintedCopiesBlendLikeSdl)
{
    const TextureId texture = device->CreateTexture(SolidImage(4, 4, {200, 100, 50, 255}));
    const TextureId half = device->CreateTexture(SolidImage(4, 4, {10, 220, 90, 128}));
    // The frame must be opaque and not black here, so that the destination's share shows up in
    // every channel of the sums.
    device->Clear(Color(0.2f, 0.4f, 0.6f, 1.0f));
    DrawQuad(*device, texture, 8, 8, 40, 40, Color(1.0f, 1.0f, 1.0f, 0.5f));       // stretched and half see-through
    DrawQuad(*device, half, 24, 24, 28, 28, Color(0.5f, 1.0f, 1.0f, 1.0f));        // own size, tinted
    DrawQuad(*device, TextureId{}, 0, 44, 64, 48, Color(1.0f, 0.0f, 0.0f, 0.25f)); // a see-through fill
    DrawQuad(*device, TextureId{}, 0, 0, 64, 4, Color(1.0f, 0.0f, 0.0f, 0.0f));    // an invisible one
    const Image frame = device->ReadPixels();
    const std::array<int, 4> background = At(frame, 2, 2);
    // A tint of 0.5 counts as 128 in the sums, and the 0.25 used for the fill below counts as 64.
    const std::array<int, 4> first = ReferenceBlend({200, 100, 50, 255}, background, {255, 255, 255, 128});
    EXPECT_EQ(At(frame, 12, 12), first);
    EXPECT_EQ(At(frame, 39, 39), first);
    // Two things are checked at once: (40, 40) lies just outside the stretched quad, whose last
    // pixel is 39, and it must equal the pixel at (2, 2), which lies under the invisible fill.
    // That fill must therefore have changed nothing.
    EXPECT_EQ(At(frame, 40, 40), background);
    // The small quad was drawn over the stretched one, so the earlier result serves as its
    // destination.
    EXPECT_EQ(At(frame, 25, 25), ReferenceBlend({10, 220, 90, 128}, first, {128, 255, 255, 255}));
    // An untextured quad blends as a white source with the vertex colour as its modulation.
    EXPECT_EQ(At(frame, 30, 46), ReferenceBlend({255, 255, 255, 255}, background, {255, 0, 0, 64}));
}

TEST_F(HeadlessDevice, APictureLargerThanTheFrameIsKeptAtTheFramesSize)
{
    // Left half red, right half blue, 128 x 96 for a 64 x 48 frame.
    Image big = SolidImage(128, 96, {255, 0, 0, 255});
    for (int y = 0; y < 96; ++y)
        for (int x = 64; x < 128; ++x)
        {
            std::uint8_t* p = big.Pixel(x, y);
            p[0] = 0;
            p[2] = 255;
        }
    const TextureId texture = device->CreateTexture(big);
    ASSERT_TRUE(texture);
    // TextureSize reports the size the device keeps, here half of the picture each way, and not
    // the size that was passed in. The 16 x 16 texture below already fits and keeps its own size.
    const auto size = device->TextureSize(texture);
    ASSERT_TRUE(size);
    EXPECT_EQ(size->width, 64);
    EXPECT_EQ(size->height, 48);
    const TextureId small = device->CreateTexture(SolidImage(16, 16, {0, 0, 0, 255}));
    EXPECT_EQ(device->TextureSize(small)->width, 16);

    device->Clear(Colors::Black);
    // Texture coordinates run from 0 to 1 whatever size is kept, so callers draw a reduced picture
    // exactly as they would the whole one.
    DrawQuad(*device, texture, 0, 0, 64, 48);
    const Image frame = device->ReadPixels();
    EXPECT_EQ(At(frame, 10, 20), (std::array<int, 4>{255, 0, 0, 255}));
    EXPECT_EQ(At(frame, 50, 20), (std::array<int, 4>{0, 0, 255, 255}));
}

// The largest difference of any channel between two pictures of one size.
int LargestDifference(const Image& a, const Image& b)
{
    int largest = 0;
    for (std::size_t i = 0; i < a.rgba.size() && i < b.rgba.size(); ++i)
        largest = std::max(largest, std::abs(int(a.rgba[i]) - int(b.rgba[i])));
    return largest;
}

// The frame with the picture drawn at the size the device keeps it, over white.
Image DrawnAtKeptSize(SdlRenderDevice& device, const Image& picture)
{
    const TextureId texture = device.CreateTexture(picture);
    EXPECT_TRUE(texture);
    const auto size = device.TextureSize(texture);
    device.Clear(Colors::White);
    // Drawing at the kept size means one texel per pixel, so no second scaling adds differences of
    // its own. The white underneath gives see-through rows a known colour to blend with.
    DrawQuad(device, texture, 0, 0, float(size->width), float(size->height));
    device.DestroyTexture(texture);
    return device.ReadPixels();
}

TEST_F(HeadlessDevice, ALargePngIsShrunkWhileDecodedAsSdlWouldStretchIt)
{
    test_support::TempDir dir;
    // Gradients, a hard edge and see-through rows: 150 x 100 for the 64 x 48 frame.
    Image pattern = SolidImage(150, 100, {0, 0, 0, 255});
    for (int y = 0; y < pattern.height; ++y)
        for (int x = 0; x < pattern.width; ++x)
        {
            std::uint8_t* p = pattern.Pixel(x, y);
            // x * 255 / 149 runs from 0 at the left edge to 255 at the right, so the gradient uses
            // the full range. The blue edge at x 75 and the alpha step at y 30 test how sharp
            // borders are averaged.
            p[0] = static_cast<std::uint8_t>(x * 255 / 149);
            p[1] = static_cast<std::uint8_t>(y * 255 / 99);
            p[2] = x < 75 ? 0 : 255;
            p[3] = static_cast<std::uint8_t>(y < 30 ? 80 : 255);
        }
    const std::string patternFile = (dir / "pattern.png").string();
    ASSERT_TRUE(SavePng(pattern, patternFile));

    std::vector<std::string> files = {patternFile};
#ifdef CHALICE_CONTENT_DIR
    files.push_back(std::string(CHALICE_CONTENT_DIR) + "/pictures/menu/home_background.png"); // 1920 x 1080 RGB
#endif
    for (const std::string& file : files)
    {
        SCOPED_TRACE(file);
        const Image whole = device->LoadImage(file);
        ASSERT_FALSE(whole.IsEmpty());
        const FittedSize size = FitWithin(whole.width, whole.height, 64, 48);
        // Two routes must lead to the same frame: LoadImage returns the whole picture and the
        // upload reduces it, while LoadImageToDraw returns it already reduced. A difference of up
        // to 2 per channel is accepted, since the two round at different steps.
        const Image shrunk = device->LoadImageToDraw(file);
        ASSERT_EQ(shrunk.width, size.width);
        ASSERT_EQ(shrunk.height, size.height);
        // The whole picture is stretched by SDL on upload: the frame must look the same.
        EXPECT_LE(LargestDifference(DrawnAtKeptSize(*device, shrunk), DrawnAtKeptSize(*device, whole)), 2);
    }

    // A picture that fits comes whole, every pixel kept.
    const std::string smallFile = (dir / "small.png").string();
    // With an alpha of 6, any scaling of colour by alpha and back would lose the values 9, 8 and
    // 7.
    ASSERT_TRUE(SavePng(SolidImage(20, 10, {9, 8, 7, 6}), smallFile));
    const Image small = device->LoadImageToDraw(smallFile);
    EXPECT_EQ(small.width, 20);
    EXPECT_EQ(small.rgba, SolidImage(20, 10, {9, 8, 7, 6}).rgba);

    // A file cut short fails with a warning instead of drawing half a picture.
    std::ifstream in(patternFile, std::ios::binary);
    // The extra parentheses around the first argument keep this from being parsed as a function
    // declaration.
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The first half keeps the PNG header, so decoding begins normally and fails only when the
    // data runs out. The stream closes at the end of the statement, before the file is loaded.
    std::ofstream((dir / "cut.png").string(), std::ios::binary) << bytes.substr(0, bytes.size() / 2);
    LogCapture capture;
    EXPECT_TRUE(device->LoadImageToDraw((dir / "cut.png").string()).IsEmpty());
    // This has to be fatal, because the next line reads element 0.
    ASSERT_EQ(capture.Texts(LogLevel::Warning).size(), 1U);
    EXPECT_NE(capture.Texts(LogLevel::Warning)[0].find("Cannot decode picture"), std::string::npos);
}

} // namespace
