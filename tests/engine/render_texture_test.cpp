/*
 * Checks textures in two stages: first as plain pixel grids in memory, then as pictures loaded
 * through a Renderer on a headless SDL device. The in-memory tests share a four-colour square
 * whose texels can be told apart, so a wrong row, column or wrap shows up as a wrong colour. The
 * loading tests share a fixture that owns a temporary content folder, a config pointing at it and
 * the device. Each of them builds its own engine from that config and adds the Renderer before
 * asking for a texture.
 */
#include "engine/core/engine.hpp"
#include "engine/log/log.hpp"
#include "engine/platform/sdl/sdl_render_device.hpp"
#include "engine/render/renderer.hpp"
#include "engine/render/sprite.hpp"
#include "engine/render/texture.hpp"
#include "tests/support/headless_engine.hpp"
#include "tests/support/temp_dir.hpp"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

using namespace engine;
using test_support::HeadlessEngine;
using test_support::TempDir;

namespace {

// A 2 x 2 texture: bottom row red, green; top row blue, white.
std::shared_ptr<Texture> Quad()
{
    auto texture = std::make_shared<Texture>(2, 2);
    texture->SetPixel32(0, 0, {255, 0, 0, 255});
    texture->SetPixel32(1, 0, {0, 255, 0, 255});
    texture->SetPixel32(0, 1, {0, 0, 255, 255});
    texture->SetPixel32(1, 1, {255, 255, 255, 255});
    return texture;
}

TEST(Texture, PixelsCountFromTheBottomLeft)
{
    const auto texture = Quad();
    EXPECT_EQ(texture->GetPixel32(0, 0), (Color32{255, 0, 0, 255}));
    EXPECT_EQ(texture->GetPixel32(1, 1), (Color32{255, 255, 255, 255}));
    // The device picture keeps rows top to bottom: its first pixel is the top-left (blue).
    const std::uint8_t* topLeft = texture->image().Pixel(0, 0);
    // Bytes are in R, G, B, A order, so index 2 is blue. White has full blue too; the zero red
    // byte is what rules it out.
    EXPECT_EQ(topLeft[2], 255);
    EXPECT_EQ(topLeft[0], 0);

    // The flat list runs row by row from the bottom, so texel (x, y) sits at index y * 2 + x, and
    // (0, 1) is index 2.
    const std::vector<Color32> pixels = texture->GetPixels32();
    ASSERT_EQ(pixels.size(), 4u);
    EXPECT_EQ(pixels[0], (Color32{255, 0, 0, 255})); // (0, 0)
    EXPECT_EQ(pixels[1], (Color32{0, 255, 0, 255})); // (1, 0)
    EXPECT_EQ(pixels[2], (Color32{0, 0, 255, 255})); // (0, 1)

    auto copy = std::make_shared<Texture>(2, 2);
    EXPECT_TRUE(copy->SetPixels32(pixels));
    EXPECT_EQ(copy->GetPixels32(), pixels);
    // Three colours cannot fill four texels: the call reports failure and leaves the earlier
    // pixels as they were, rather than writing part of them.
    EXPECT_FALSE(copy->SetPixels32(std::vector<Color32>(3)));
    EXPECT_EQ(copy->GetPixels32(), pixels);
}

TEST(Texture, OutsideLookupsFollowTheWrapMode)
{
    const auto texture = Quad();
    // Clamping is the default: each coordinate is pulled to the nearest edge on its own, so (-1,
    // 0) reads (0, 0) and (5, 7) reads (1, 1).
    EXPECT_EQ(texture->GetPixel32(-1, 0), texture->GetPixel32(0, 0));
    EXPECT_EQ(texture->GetPixel32(5, 7), texture->GetPixel32(1, 1));
    texture->wrapMode = TextureWrapMode::Repeat;
    // Repeat takes coordinates modulo the size, negatives included: -1 becomes 1, and (2, 3)
    // becomes (0, 1).
    EXPECT_EQ(texture->GetPixel32(-1, 0), texture->GetPixel32(1, 0));
    EXPECT_EQ(texture->GetPixel32(2, 3), texture->GetPixel32(0, 1));
    // Wrapping 9 in a width of 2 would give 1, so (1, 1) is the texel to inspect for a stray
    // write.
    texture->SetPixel32(9, 9, {1, 2, 3, 4}); // ignored, not wrapped
    EXPECT_EQ(texture->GetPixel32(1, 1), (Color32{255, 255, 255, 255}));
}

TEST(Texture, BilinearSamplingBlendsNeighbouringTexelCentres)
{
    // Bilinear coordinates run from 0 to 1 across the whole texture. With two texels per axis the
    // centres lie at 0.5 / 2 = 0.25 and 1.5 / 2 = 0.75.
    const auto texture = Quad();
    // Texel centres sample exactly.
    const Color red = texture->GetPixelBilinear(0.25f, 0.25f);
    EXPECT_NEAR(red.r, 1.0f, 1e-5f);
    EXPECT_NEAR(red.g, 0.0f, 1e-5f);
    // Midway between the bottom two texels: half red, half green.
    const Color bottomMiddle = texture->GetPixelBilinear(0.5f, 0.25f);
    EXPECT_NEAR(bottomMiddle.r, 0.5f, 1e-5f);
    EXPECT_NEAR(bottomMiddle.g, 0.5f, 1e-5f);
    EXPECT_NEAR(bottomMiddle.b, 0.0f, 1e-5f);
    // The centre mixes all four equally.
    const Color centre = texture->GetPixelBilinear(0.5f, 0.5f);
    // Each channel is full in exactly two of the four texels, for example red in the red and the
    // white one, so every average is 2 / 4 = 0.5.
    EXPECT_NEAR(centre.r, 0.5f, 1e-5f);
    EXPECT_NEAR(centre.g, 0.5f, 1e-5f);
    EXPECT_NEAR(centre.b, 0.5f, 1e-5f);
    // At the lower-left corner, clamping repeats the red texel...
    const Color corner = texture->GetPixelBilinear(0.0f, 0.0f);
    EXPECT_NEAR(corner.r, 1.0f, 1e-5f);
    EXPECT_NEAR(corner.b, 0.0f, 1e-5f);
    // ...while repeating mixes in the texels of the far edges.
    texture->wrapMode = TextureWrapMode::Repeat;
    // In texel units the sample lies at 0 * 2 - 0.5 = -0.5, halfway between texels -1 and 0 on
    // both axes. Repeat turns -1 into 1, so all four texels weigh a quarter each, as in the
    // centre.
    const Color wrapped = texture->GetPixelBilinear(0.0f, 0.0f);
    EXPECT_NEAR(wrapped.r, 0.5f, 1e-5f);
    EXPECT_NEAR(wrapped.b, 0.5f, 1e-5f);
}

TEST(Texture, GreyscaleKeepsLumaAndAlpha)
{
    Image image;
    image.width = 1;
    image.height = 1;
    // One pixel needs four bytes. The alpha of 100 is neither empty nor full, so losing or
    // resetting it would be noticed.
    image.rgba = {255, 0, 0, 100};
    const Image grey = GreyscaleImage(image);
    EXPECT_EQ(grey.rgba[0], grey.rgba[1]);
    EXPECT_EQ(grey.rgba[1], grey.rgba[2]);
    // 0.299 * 255 = 76.2, stored as 76.
    EXPECT_EQ(grey.rgba[0], 76); // 0.299 of full red
    EXPECT_EQ(grey.rgba[3], 100);
}

// Keeps the device in the fixture because the Renderer is given a reference to it: an engine local
// to a test body is destroyed before the fixture's members, so the device outlives its user.
class TextureLoading : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        config.contentDir = dir.Path().string();
        device = SdlRenderDevice::CreateHeadless(64, 64);
        // A fatal failure here makes GoogleTest skip the test body, which would otherwise
        // dereference a null device.
        ASSERT_NE(device, nullptr);
    }

    TempDir dir;
    EngineConfig config;
    std::unique_ptr<SdlRenderDevice> device;
};

TEST_F(TextureLoading, LoadsPngFromTheContentFolderOnce)
{
    std::filesystem::create_directories(dir / "pictures");
    Image image;
    image.width = 3;
    image.height = 2;
    image.rgba.assign(3 * 2 * 4, 0);
    image.rgba[0] = 255; // top-left red
    image.rgba[3] = 255;
    // The byte offset is (row * width + column) * 4 + channel with row 0 at the top: (1 * 3 + 2) *
    // 4 = 20, so green is byte 21 and alpha byte 23.
    image.rgba[(1 * 3 + 2) * 4 + 1] = 255; // bottom-right green
    image.rgba[(1 * 3 + 2) * 4 + 3] = 255;
    ASSERT_TRUE(SavePng(image, (dir / "pictures" / "dots.png").string()));

    HeadlessEngine engine(config);
    Renderer& renderer = engine.engine().AddSubsystem<Renderer>(*device);
    const auto texture = Texture::Load("pictures/dots.png");
    ASSERT_FALSE(texture->IsPlaceholder());
    EXPECT_EQ(texture->width(), 3);
    EXPECT_EQ(texture->height(), 2);
    // Loading keeps the picture upright while texture rows count from the bottom: the file's
    // top-left pixel is (0, 1) and its bottom-right one is (2, 0).
    EXPECT_EQ(texture->GetPixel32(0, 1), (Color32{255, 0, 0, 255}));
    EXPECT_EQ(texture->GetPixel32(2, 0), (Color32{0, 255, 0, 255}));
    // Comparing shared pointers compares identity, so the second load must return the same object
    // from the renderer's cache, not an equal copy.
    EXPECT_EQ(Texture::Load("pictures/dots.png"), texture);
    EXPECT_EQ(renderer.textures().Count(), 1u);

    // Sprites go through the same cache. Three pixels at 120 per world unit give a width of 0.025.
    const Sprite sprite = Sprite::Load("pictures/dots.png");
    EXPECT_EQ(sprite.texture, texture);
    EXPECT_FLOAT_EQ(sprite.WorldSize().x, 3.0f / 120.0f);
}

TEST_F(TextureLoading, LoadsSvgAtTheAskedWidth)
{
    // The temporary stream closes at the end of this statement, so the file is complete before
    // anything loads it. The left half is red, the right half blue.
    std::ofstream(dir / "badge.svg") << R"(<svg xmlns="http://www.w3.org/2000/svg" width="20" height="10">)"
                                        R"(<rect x="0" y="0" width="10" height="10" fill="#ff0000"/>)"
                                        R"(<rect x="10" y="0" width="10" height="10" fill="#0000ff"/></svg>)";
    HeadlessEngine engine(config);
    engine.engine().AddSubsystem<Renderer>(*device);
    const auto natural = Texture::Load("badge.svg");
    ASSERT_FALSE(natural->IsPlaceholder());
    EXPECT_EQ(natural->width(), 20);
    EXPECT_EQ(natural->height(), 10);
    // Only the width is asked for; the height keeps the proportions: 80 / 20 = 4, so 10 becomes
    // 40. The colours now meet at x = 40, between the two columns sampled below.
    const auto wide = Texture::Load("badge.svg", 80);
    EXPECT_NE(wide, natural); // cached per size
    EXPECT_EQ(wide->width(), 80);
    EXPECT_EQ(wide->height(), 40);
    EXPECT_EQ(wide->GetPixel32(10, 20), (Color32{255, 0, 0, 255}));
    EXPECT_EQ(wide->GetPixel32(70, 20), (Color32{0, 0, 255, 255}));
}

TEST_F(TextureLoading, MissingPictureWarnsOnceAndDrawsAPlaceholder)
{
    HeadlessEngine engine(config);
    engine.engine().AddSubsystem<Renderer>(*device);
    LogCapture log;
    const auto first = Texture::Load("pictures/nowhere.png");
    const auto second = Texture::Load("pictures/nowhere.png");
    EXPECT_TRUE(first->IsPlaceholder());
    // The placeholder is cached under the missing path like a real picture, which is why the
    // second load adds no warning.
    EXPECT_EQ(first, second);
    EXPECT_GT(first->width(), 0);
    EXPECT_EQ(first->GetPixel32(0, 0), (Color32{255, 0, 255, 255}));
    const auto warnings = log.Texts(LogLevel::Warning);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_NE(warnings[0].find("pictures/nowhere.png"), std::string::npos);
}

TEST_F(TextureLoading, UnreadableFileIsAPlaceholderToo)
{
    std::ofstream(dir / "broken.png") << "not a picture";
    HeadlessEngine engine(config);
    engine.engine().AddSubsystem<Renderer>(*device);
    LogCapture log;
    EXPECT_TRUE(Texture::Load("broken.png")->IsPlaceholder());
    EXPECT_FALSE(log.Texts(LogLevel::Warning).empty());
    // Clearing the capture between the loads makes the last check see only what the second load
    // logs.
    log.Clear();
    EXPECT_TRUE(Texture::Load("broken.png")->IsPlaceholder());
    EXPECT_TRUE(log.Texts(LogLevel::Warning).empty());
}

TEST_F(TextureLoading, ChangedPixelsAreUploadedAgainAfterApply)
{
    HeadlessEngine engine(config);
    Renderer& renderer = engine.engine().AddSubsystem<Renderer>(*device);
    auto texture = std::make_shared<Texture>(4, 4, Color32{10, 20, 30, 255});
    // The first request uploads the pixels; repeating it without changes returns the same id.
    const TextureId first = texture->DeviceTexture(renderer.link());
    ASSERT_TRUE(first);
    EXPECT_EQ(texture->DeviceTexture(renderer.link()), first);
    const std::size_t live = device->TextureCount();
    texture->SetPixel(0, 0, Colors::Red);
    texture->Apply();
    const TextureId second = texture->DeviceTexture(renderer.link());
    EXPECT_TRUE(second);
    EXPECT_NE(second, first);
    EXPECT_EQ(device->TextureCount(), live); // the old upload was released
    // This texture was made directly and is not in the loader's cache, so dropping the pointer
    // destroys it and releases its device copy.
    texture.reset();
    EXPECT_EQ(device->TextureCount(), live - 1);
}

} // namespace

namespace {

TEST(Texture, MipmapChainHalvesDownToOnePixelAndFollowsApply)
{
    EXPECT_EQ(Texture(4, 4).mipmapCount(), 1) << "no chain unless asked";

    // 5 x 2: the odd last column folds into the last pixel of the next level instead of being dropped.
    Texture texture(5, 2, {}, true);
    // Red by column is 0, 60, 120, 180, 240, and both rows are alike, so averaging vertically
    // changes nothing.
    for (int x = 0; x < 5; ++x)
        for (int y = 0; y < 2; ++y)
            texture.SetPixel32(x, y, {static_cast<std::uint8_t>(x * 60), 100, 0, 255});
    EXPECT_EQ(texture.MipLevel(1).Pixel(0, 0)[0], 0) << "the chain is built on Apply";
    texture.Apply();
    ASSERT_EQ(texture.mipmapCount(), 3); // 5 x 2, 2 x 1, 1 x 1
    const Image& half = texture.MipLevel(1);
    ASSERT_EQ(half.width, 2);
    ASSERT_EQ(half.height, 1);
    // (0 + 60) / 2 = 30, and with the odd column folded in (120 + 180 + 240) / 3 = 180.
    EXPECT_EQ(half.Pixel(0, 0)[0], 30);  // columns 0 and 1
    EXPECT_EQ(half.Pixel(1, 0)[0], 180); // columns 2, 3 and 4
    EXPECT_EQ(half.Pixel(1, 0)[1], 100);
    const Image& last = texture.MipLevel(texture.mipmapCount() - 1);
    EXPECT_EQ(last.width, 1);
    EXPECT_EQ(last.height, 1);
    // Built from the level above: (30 + 180) / 2 = 105.
    EXPECT_EQ(last.Pixel(0, 0)[0], 105);
    // A level beyond the chain falls back to the full-size image; comparing addresses shows it is
    // that very object.
    EXPECT_EQ(&texture.MipLevel(99), &texture.image());
}

} // namespace
