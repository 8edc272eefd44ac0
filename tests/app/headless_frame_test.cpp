// A headless frame must look like the same frame drawn in a window. The window here is SDL's
// offscreen driver (OpenGL through Mesa, no display); headless frames come from the software renderer.
#include "app/demo/demo_scene.hpp"
#include "engine/core/engine.hpp"
#include "engine/platform/render_device.hpp"
#include "engine/platform/standard_subsystems.hpp"

#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>
#include <ostream>
#include <string>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

using namespace engine;

namespace {

/// Reads the frame back right after drawing, before a window would present it.
class FrameGrab : public Subsystem
{
  public:
    explicit FrameGrab(RenderDevice& source) : device(source) {}
    void Draw(Engine& /*engine*/) override { frame = device.ReadPixels(); }
    RenderDevice& device;
    Image frame;
};

Image DrawDemo(bool headless, int width, int height)
{
    EngineConfig config;
    config.headless = headless;
    config.width = width;
    config.height = height;
    config.contentDir = CHALICE_CONTENT_DIR;
    config.seed = 5;
    Engine engine(config);
    StandardSubsystems subsystems;
    if (!AddStandardSubsystems(engine, {}, subsystems)) return {};
    auto& grab = engine.AddSubsystem<FrameGrab>(*subsystems.device);
    demo::RegisterDemoScenes(engine.scenes());
    engine.scenes().LoadNow(0);
    // The same fixed steps in both, so the animated parts stand where they stand in the other.
    for (int frame = 0; frame < 20; ++frame)
        engine.Step(1.0f / 60.0f);
    return grab.frame;
}

struct FrameDifference
{
    double meanChannel = 0.0; // mean of each pixel's largest channel difference, 0..255
    double farShare = 0.0;    // share of pixels where some channel differs by more than a quarter
};

FrameDifference Compare(const Image& a, const Image& b)
{
    FrameDifference result;
    std::size_t far = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x)
        {
            int largest = 0;
            for (int c = 0; c < 3; ++c)
                largest = std::max(largest, std::abs(a.Pixel(x, y)[c] - b.Pixel(x, y)[c]));
            result.meanChannel += largest;
            if (largest > 64) ++far;
        }
    const double pixels = static_cast<double>(a.width) * a.height;
    result.meanChannel /= pixels;
    result.farShare = static_cast<double>(far) / pixels;
    return result;
}

struct FrameSize
{
    int width;
    int height;
};

void PrintTo(const FrameSize& size, std::ostream* out)
{
    *out << size.width << "x" << size.height;
}

class HeadlessFrame : public ::testing::TestWithParam<FrameSize>
{
};

TEST_P(HeadlessFrame, MatchesTheWindowedFrame)
{
    const auto [width, height] = GetParam();
    const Image headless = DrawDemo(true, width, height);
    // Asked for by name, the offscreen driver counts as a display.
    const char* before = std::getenv("SDL_VIDEODRIVER");
    const std::string saved = before ? before : "";
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
#if defined(__SANITIZE_ADDRESS__)
    __lsan_disable(); // Mesa's driver keeps allocations past its unloading
#endif
    const Image windowed = DrawDemo(false, width, height);
#if defined(__SANITIZE_ADDRESS__)
    __lsan_enable();
#endif
    if (before)
        setenv("SDL_VIDEODRIVER", saved.c_str(), 1);
    else
        unsetenv("SDL_VIDEODRIVER");

    ASSERT_EQ(headless.width, width);
    ASSERT_EQ(headless.height, height);
    ASSERT_EQ(windowed.width, width) << "the offscreen OpenGL window could not be opened";
    ASSERT_EQ(windowed.height, height);
    const FrameDifference difference = Compare(headless, windowed);
    std::printf("%dx%d: mean difference %.2f of 255, %.2f%% of pixels off by more than 64\n", width, height,
                difference.meanChannel, difference.farShare * 100.0);
    // The two filter differently when they shrink a picture (most at 640 x 360, a third of the
    // pictures' size), so outlines differ by a pixel here and there: 4.4 and 2.5 % there, 1.5 and
    // 0.7 % at full size. A sheared picture moves whole regions (12 and 8.3 % at 1280 x 720).
    EXPECT_LT(difference.meanChannel, 5.5);
    EXPECT_LT(difference.farShare, 0.035);
}

INSTANTIATE_TEST_SUITE_P(Sizes, HeadlessFrame,
                         ::testing::Values(FrameSize{640, 360}, FrameSize{1280, 720}, FrameSize{1920, 1080}),
                         [](const ::testing::TestParamInfo<FrameSize>& size) {
                             return std::to_string(size.param.width) + "x" + std::to_string(size.param.height);
                         });

} // namespace
