/*
 * Checks the arithmetic between pixels and world units for an orthographic camera, and the choice
 * of the main camera. The parameterised test builds an engine of a given output size, compares the
 * view with expected numbers, then sends points through ScreenToWorld and WorldToScreen in both
 * directions. The remaining tests cover the pixel scale and how Camera::Main() falls back as
 * cameras are tagged, switched off and destroyed. Each test makes its own headless engine, so no
 * camera carries over.
 */
#include "engine/core/engine.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/screen.hpp"
#include "tests/support/headless_engine.hpp"

#include <gtest/gtest.h>
#include <ostream>

using namespace engine;
using test_support::HeadlessEngine;

namespace {

// An output size with the view it must give. The view is twice the orthographic size high, 2 * 5 =
// 10 units, and 10 * width / height wide: 1920x1080 gives 160 / 9, about 17.78.
struct OutputCase
{
    int width;
    int height;
    Vec2 viewSize; // world units for an orthographic size of 5
};

// GoogleTest finds this by argument-dependent lookup and uses it to print the parameter in place
// of its raw bytes.
void PrintTo(const OutputCase& c, std::ostream* out)
{
    *out << c.width << "x" << c.height;
}

class CameraProjection : public ::testing::TestWithParam<OutputCase>
{
};

TEST_P(CameraProjection, ScreenAndWorldRoundTrip)
{
    const OutputCase c = GetParam();
    HeadlessEngine engine(test_support::SizedConfig(c.width, c.height));
    GameObject& object = engine.world().CreateObject("Main Camera");
    Camera& camera = object.AddComponent<Camera>();
    camera.orthographicSize = 5.0f;
    // Away from the origin on both axes, so a conversion that left out the camera's position would
    // fail.
    object.transform().localPosition = {1.5f, -2.0f, -10.0f};

    EXPECT_NEAR(camera.Aspect(), static_cast<float>(c.width) / c.height, 1e-6f);
    EXPECT_NEAR(camera.ViewSize().x, c.viewSize.x, 1e-4f);
    EXPECT_NEAR(camera.ViewSize().y, c.viewSize.y, 1e-4f);

    // The centre of the output is the camera's position; the top-left corner is half a view up-left.
    const Vec3 centre = camera.ScreenToWorld({c.width * 0.5f, c.height * 0.5f});
    EXPECT_NEAR(centre.x, 1.5f, 1e-4f);
    EXPECT_NEAR(centre.y, -2.0f, 1e-4f);
    // For 1920x1080 this corner is x = 1.5 - 8.89 = -7.39 and y = -2 + 5 = 3.
    const Vec3 topLeft = camera.ScreenToWorld({0.0f, 0.0f});
    EXPECT_NEAR(topLeft.x, 1.5f - c.viewSize.x / 2, 1e-4f);
    EXPECT_NEAR(topLeft.y, -2.0f + c.viewSize.y / 2, 1e-4f);
    // The tolerance is wider here because the result is in pixels: at 1080 high a unit is 108
    // pixels, so an error of 1e-4 units is already about 0.01 pixel.
    const Vec2 bottomRight = camera.WorldToScreen({1.5f + c.viewSize.x / 2, -2.0f - c.viewSize.y / 2, 0.0f});
    EXPECT_NEAR(bottomRight.x, static_cast<float>(c.width), 1e-2f);
    EXPECT_NEAR(bottomRight.y, static_cast<float>(c.height), 1e-2f);

    for (Vec2 screen : {Vec2(0, 0), Vec2(17, 400), Vec2(c.width - 1.0f, 3.0f), Vec2(c.width * 0.3f, c.height * 0.9f)})
    {
        // The second argument is the z of the returned point. It must not disturb x and y, which
        // the way back confirms.
        const Vec3 world = camera.ScreenToWorld(screen, 4.0f);
        EXPECT_FLOAT_EQ(world.z, 4.0f);
        const Vec2 back = camera.WorldToScreen(world);
        EXPECT_NEAR(back.x, screen.x, 1e-3f);
        EXPECT_NEAR(back.y, screen.y, 1e-3f);
    }
    // The other direction compares x and y only, since a screen point carries no depth to restore.
    for (Vec3 world : {Vec3(0, 0, 0), Vec3(-3.25f, 2.5f, 0), Vec3(7, -6, 1)})
    {
        const Vec3 back = camera.ScreenToWorld(camera.WorldToScreen(world));
        EXPECT_NEAR(back.x, world.x, 1e-4f);
        EXPECT_NEAR(back.y, world.y, 1e-4f);
    }
}

// Two sizes for each of two aspect ratios: the same ratio must give the same view whatever the
// resolution.
INSTANTIATE_TEST_SUITE_P(Aspects, CameraProjection,
                         ::testing::Values(OutputCase{1920, 1080, {160.0f / 9.0f, 10.0f}},
                                           OutputCase{1280, 720, {160.0f / 9.0f, 10.0f}},
                                           OutputCase{1024, 768, {40.0f / 3.0f, 10.0f}},
                                           OutputCase{800, 600, {40.0f / 3.0f, 10.0f}}),
                         [](const ::testing::TestParamInfo<OutputCase>& p) {
                             // GoogleTest accepts only letters, digits and underscores in these
                             // names, hence an "x" between the numbers.
                             return std::to_string(p.param.width) + "x" + std::to_string(p.param.height);
                         });

TEST(Camera, PixelsPerUnitFollowsSizeAndOutputHeight)
{
    HeadlessEngine engine(test_support::SizedConfig(1920, 1080));
    Camera& camera = engine.world().CreateObject("Camera").AddComponent<Camera>();
    camera.orthographicSize = 4.5f;
    // 1080 pixels over 2 * 4.5 = 9 units is 120 per unit, and 1920 / 120 makes the view 16 units
    // wide.
    EXPECT_FLOAT_EQ(camera.PixelsPerUnit(), 120.0f); // the 16 x 9 design frame exactly
    EXPECT_FLOAT_EQ(Screen::Width(), 1920.0f);
    // y grows downwards on screen and upwards in the world.
    EXPECT_LT(camera.WorldToScreen({0, 1, 0}).y, camera.WorldToScreen({0, 0, 0}).y);
}

TEST(Camera, MainPrefersTheTaggedActiveCamera)
{
    HeadlessEngine engine;
    World& world = engine.world();
    EXPECT_EQ(Camera::Main(), nullptr);

    Camera& first = world.CreateObject("First").AddComponent<Camera>();
    EXPECT_EQ(Camera::Main(), &first);

    GameObject& taggedObject = world.CreateObject("Tagged");
    taggedObject.SetTag("MainCamera");
    Camera& tagged = taggedObject.AddComponent<Camera>();
    EXPECT_EQ(Camera::Main(), &tagged);

    // An inactive object and a disabled component each take the tagged camera out of the choice.
    // Both are undone again, so the last fallback can only come from the destruction.
    taggedObject.SetActive(false);
    EXPECT_EQ(Camera::Main(), &first);
    taggedObject.SetActive(true);
    tagged.SetEnabled(false);
    EXPECT_EQ(Camera::Main(), &first);
    tagged.SetEnabled(true);

    world.Destroy(taggedObject);
    engine.StepFrames(1);
    EXPECT_EQ(Camera::Main(), &first);
}

} // namespace
