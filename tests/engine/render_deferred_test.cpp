#include "engine/platform/sdl/sdl_render_device.hpp"
#include "engine/render/deferred_render_device.hpp"

#include <array>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

using namespace engine;

namespace {

// The corners run around the square from (x, y), the order that kQuad's indices expect.
std::array<Vertex, 4> Square(float x, float y, float size, Color color)
{
    return {Vertex{{x, y}, color, {0, 0}}, Vertex{{x + size, y}, color, {1, 0}},
            Vertex{{x + size, y + size}, color, {1, 1}}, Vertex{{x, y + size}, color, {0, 1}}};
}

// Copies the bytes out, so it can be given a temporary image. Alpha is left out of the comparison.
std::array<int, 3> At(const Image& image, int x, int y)
{
    const std::uint8_t* p = image.Pixel(x, y);
    return {p[0], p[1], p[2]};
}

// Two triangles that share the diagonal from corner 0 to corner 2.
const std::array<int, 6> kQuad{0, 1, 2, 0, 2, 3};

TEST(DeferredRenderDevice, AFrameIsRasterisedWhenReadBackAndMatchesDirectDrawing)
{
    auto target = SdlRenderDevice::CreateHeadless(64, 64);
    ASSERT_TRUE(target);
    DeferredRenderDevice deferred(*target);

    deferred.Clear({0, 0, 1, 1});
    const auto red = Square(8, 8, 16, {1, 0, 0, 1});
    deferred.DrawTriangles({}, red, kQuad);
    // Reads the target itself, not the deferred device, so this read does not trigger the replay.
    EXPECT_EQ(At(target->ReadPixels(), 12, 12), (std::array<int, 3>{0, 0, 0})) << "nothing drawn yet";

    const Image frame = deferred.ReadPixels();
    EXPECT_EQ(At(frame, 12, 12), (std::array<int, 3>{255, 0, 0}));
    EXPECT_EQ(At(frame, 40, 40), (std::array<int, 3>{0, 0, 255}));

    // A clip set while recording applies when the frame is replayed.
    deferred.Clear({0, 0, 0, 1});
    // The clip keeps x from 0 to 15 and the square spans 8 to 23, so x = 12 is green while x = 20
    // is inside the square but cut off.
    deferred.SetClip(PixelRect{0, 0, 16, 64});
    const auto green = Square(8, 8, 16, {0, 1, 0, 1});
    deferred.DrawTriangles({}, green, kQuad);
    const Image clipped = deferred.ReadPixels();
    EXPECT_EQ(At(clipped, 12, 12), (std::array<int, 3>{0, 255, 0}));
    EXPECT_EQ(At(clipped, 20, 12), (std::array<int, 3>{0, 0, 0}));
}

TEST(DeferredRenderDevice, ATextureDestroyedMidFrameStaysUntilTheNextFrame)
{
    auto target = SdlRenderDevice::CreateHeadless(32, 32);
    ASSERT_TRUE(target);
    DeferredRenderDevice deferred(*target);
    Image white;
    white.width = white.height = 2;
    // 2 * 2 pixels of 4 bytes, all 255: opaque white, so the vertex colour comes through
    // unchanged.
    white.rgba.assign(16, 255);
    const TextureId texture = deferred.CreateTexture(white);
    ASSERT_TRUE(texture);

    deferred.Clear({0, 0, 0, 1});
    deferred.DrawTriangles(texture, Square(0, 0, 32, {1, 1, 0, 1}), kQuad);
    deferred.DestroyTexture(texture); // the recorded frame still uses it
    EXPECT_EQ(At(deferred.ReadPixels(), 16, 16), (std::array<int, 3>{255, 255, 0}));
}

} // namespace

namespace {

// A window skips frames that draw what the last one drew: nothing is rasterised or shown again.
TEST(DeferredRenderDevice, OnlyAFrameThatDrawsSomethingNewIsRasterisedAgain)
{
    auto target = SdlRenderDevice::CreateHeadless(64, 64);
    ASSERT_TRUE(target);
    const auto base = [](DeferredRenderDevice& d) {
        d.Clear({0, 0, 1, 1});
        d.DrawTriangles({}, Square(8, 8, 16, {1, 0, 0, 1}), kQuad);
    };
    struct Case
    {
        const char* name;
        std::function<void(DeferredRenderDevice&)> frame;
        bool drawn;
    };
    const std::vector<Case> cases{
        {"the same frame", base, false},
        {"another background",
         [](DeferredRenderDevice& d) {
             d.Clear({0, 1, 1, 1});
             d.DrawTriangles({}, Square(8, 8, 16, {1, 0, 0, 1}), kQuad);
         },
         true},
        {"a square moved a little",
         [](DeferredRenderDevice& d) {
             d.Clear({0, 0, 1, 1});
             d.DrawTriangles({}, Square(8.25f, 8, 16, {1, 0, 0, 1}), kQuad);
         },
         true},
        {"a square faded",
         [](DeferredRenderDevice& d) {
             d.Clear({0, 0, 1, 1});
             d.DrawTriangles({}, Square(8, 8, 16, {1, 0, 0, 0.99f}), kQuad);
         },
         true},
        {"a clip",
         [](DeferredRenderDevice& d) {
             d.Clear({0, 0, 1, 1});
             d.SetClip(PixelRect{0, 0, 16, 64});
             d.DrawTriangles({}, Square(8, 8, 16, {1, 0, 0, 1}), kQuad);
         },
         true},
        {"one more square",
         [](DeferredRenderDevice& d) {
             d.Clear({0, 0, 1, 1});
             d.DrawTriangles({}, Square(8, 8, 16, {1, 0, 0, 1}), kQuad);
             d.DrawTriangles({}, Square(30, 30, 4, {1, 0, 0, 1}), kQuad);
         },
         true},
    };
    for (const Case& c : cases)
    {
        DeferredRenderDevice deferred(*target);
        base(deferred);
        ASSERT_TRUE(deferred.SubmitIfChanged()) << "the first frame is always drawn";
        EXPECT_FALSE(deferred.SubmitIfChanged()) << "and only once";
        target->Clear({0, 0, 0, 1}); // a mark: only a new rasterisation paints over it
        c.frame(deferred);
        EXPECT_EQ(deferred.SubmitIfChanged(), c.drawn) << c.name;
        EXPECT_EQ(At(target->ReadPixels(), 40, 40)[0] + At(target->ReadPixels(), 40, 40)[2] > 0, c.drawn) << c.name;
    }

    // A frame read back (a screenshot) is rasterised by the read and still counts as one to show;
    // a window that lost its pixels gets even an unchanged frame again.
    DeferredRenderDevice deferred(*target);
    base(deferred);
    ASSERT_TRUE(deferred.SubmitIfChanged());
    base(deferred);
    deferred.ReadPixels();
    EXPECT_TRUE(deferred.SubmitIfChanged()) << "read back, then shown";
    base(deferred);
    EXPECT_FALSE(deferred.SubmitIfChanged());
    deferred.ForgetSubmitted();
    base(deferred);
    EXPECT_TRUE(deferred.SubmitIfChanged()) << "drawn again for a window that lost its pixels";
}

} // namespace
