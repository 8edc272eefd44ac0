/*
 * Checks how anchors, pivots, sizes and canvas scaling become rectangles in output pixels. The
 * expected rectangles count y down from the top-left, while anchors and anchored positions count y
 * up, so vertical signs flip between input and result. The canvas settles its scale and size from
 * the output, each RectTransform is then placed inside its parent's rectangle, and the tests read
 * the outcome through ScreenRect() with small tolerances. The nested tests also change Transforms
 * directly and expect the layout to take those changes over.
 */
#include "engine/core/engine.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/rect_transform.hpp"
#include "tests/support/headless_engine.hpp"

#include <cmath>
#include <gtest/gtest.h>
#include <ostream>
#include <string>

using namespace engine;
using test_support::HeadlessEngine;

namespace {

// The input of one layout and the rectangle it must give. The numbers are for the 1920 by 1080
// output; the test scales them for the other one.
struct LayoutCase
{
    const char* name;
    Vec2 anchorMin;
    Vec2 anchorMax;
    Vec2 pivot;
    Vec2 anchoredPosition;
    Vec2 sizeDelta;
    Rect screen; // at 1920 x 1080, x and y of the top-left corner
};

void PrintTo(const LayoutCase& c, std::ostream* out)
{
    *out << c.name;
}

struct Output
{
    int width;
    int height;
};

void PrintTo(const Output& o, std::ostream* out)
{
    *out << o.width << "x" << o.height;
}

// Each layout case is combined with each output size, so a layout is checked both at scale 1 and
// at a fraction.
class AnchoredLayout : public ::testing::TestWithParam<std::tuple<LayoutCase, Output>>
{
};

TEST_P(AnchoredLayout, PlacesTheRectangleOnScreen)
{
    const auto& [c, output] = GetParam();
    HeadlessEngine engine(test_support::SizedConfig(output.width, output.height));
    GameObject& root = engine.world().CreateObject("Canvas");
    Canvas& canvas = root.AddComponent<Canvas>();
    // For 1280 by 720 this is 720 / 1080, about 0.667, and the width ratio 1280 / 1920 is the
    // same, so the canvas's match setting cannot matter here.
    const float scale = static_cast<float>(output.height) / 1080.0f; // 16:9 outputs scale evenly
    EXPECT_NEAR(canvas.ScaleFactor(), scale, 1e-5f);

    GameObject& object = engine.world().CreateObject(c.name, &root);
    RectTransform& rect = RectTransform::Of(object);
    rect.Set(c.anchorMin, c.anchorMax, c.pivot, c.anchoredPosition, c.sizeDelta);

    const Rect r = rect.ScreenRect();
    // TopRight, for example, starts at x 1710 in the reference and at 1140 on the 1280 wide
    // output.
    EXPECT_NEAR(r.x, c.screen.x * scale, 0.01f);
    EXPECT_NEAR(r.y, c.screen.y * scale, 0.01f);
    EXPECT_NEAR(r.width, c.screen.width * scale, 0.01f);
    EXPECT_NEAR(r.height, c.screen.height * scale, 0.01f);
    EXPECT_TRUE(rect.ContainsScreenPoint({(r.x + r.width * 0.5f), (r.y + r.height * 0.5f)}));
    // Two pixels left of the left edge, far enough out that rounding cannot bring the point back
    // in.
    EXPECT_FALSE(rect.ContainsScreenPoint({r.x - 2.0f, r.y + r.height * 0.5f}));

    // The Transform holds the pivot's place: world positions of UI objects are output pixels, y up.
    const Vec3 pivot = object.transform().Position();
    EXPECT_NEAR(pivot.x, (c.screen.x + c.pivot.x * c.screen.width) * scale, 0.01f);
    // Turns the pivot's height, counted from the bottom, into a distance from the top and flips
    // it. TopRight at full size has its pivot at 1710 + 200 = 1910 across and 1080 - 10 = 1070 up.
    EXPECT_NEAR(pivot.y, output.height - (c.screen.y + (1.0f - c.pivot.y) * c.screen.height) * scale, 0.01f);
}

// With equal anchors the size is taken as given: Centred starts at 960 - 50 = 910 and 540 - 25 =
// 515. With separated anchors it is added to the anchored span: StretchWithMargins is 1920 - 40 =
// 1880 wide. MiddleHalf does both: 0.25..0.75 of 1920 gives x 480 and width 960, and its centre
// lies 100 above the middle, at 440 from the top, so its top edge is at 410.
INSTANTIATE_TEST_SUITE_P(
    Table, AnchoredLayout,
    ::testing::Combine(
        ::testing::Values(
            LayoutCase{"Centred", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {100, 50}, {910, 515, 100, 50}},
            LayoutCase{"BottomLeft", {0, 0}, {0, 0}, {0, 0}, {10, 20}, {100, 50}, {10, 1010, 100, 50}},
            LayoutCase{"TopRight", {1, 1}, {1, 1}, {1, 1}, {-10, -10}, {200, 100}, {1710, 10, 200, 100}},
            LayoutCase{"StretchWithMargins", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-40, -20}, {20, 10, 1880, 1060}},
            LayoutCase{"BottomBar", {0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, 80}, {0, 1000, 1920, 80}},
            LayoutCase{
                "MiddleHalf", {0.25f, 0.5f}, {0.75f, 0.5f}, {0.5f, 0.5f}, {0, 100}, {0, 60}, {480, 410, 960, 60}},
            LayoutCase{"PivotTopLeft", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 1}, {0, 0}, {100, 100}, {960, 540, 100, 100}},
            LayoutCase{"OffsetStretchPivotLeft", {0, 0}, {1, 1}, {0, 0.5f}, {30, 0}, {-60, 0}, {30, 0, 1860, 1080}}),
        ::testing::Values(Output{1920, 1080}, Output{1280, 720})),
    [](const ::testing::TestParamInfo<std::tuple<LayoutCase, Output>>& p) {
        // Gives names such as Centred_1920. GoogleTest needs them unique and free of punctuation,
        // and the width alone tells the two outputs apart.
        return std::string(std::get<0>(p.param).name) + "_" + std::to_string(std::get<1>(p.param).width);
    });

struct ScaleCase
{
    int width;
    int height;
    float match;
    float scale;
};

TEST(Canvas, ScalesTheReferenceToMatchWidthOrHeight)
{
    // A match of 0 takes the width ratio and 1 the height ratio. Values between blend them
    // geometrically: 1920 by 540 has ratios 1 and 0.5, so 0.5 gives the root of 0.5, about 0.707,
    // and not the average 0.75.
    const ScaleCase cases[] = {
        {1920, 1080, 0.0f, 1.0f}, {1920, 1080, 1.0f, 1.0f}, {1280, 720, 0.5f, 2.0f / 3.0f},
        {1920, 540, 0.0f, 1.0f},  {1920, 540, 1.0f, 0.5f},  {1920, 540, 0.5f, std::sqrt(0.5f)},
        {960, 1080, 0.0f, 0.5f},  {960, 1080, 1.0f, 1.0f},
    };
    for (const ScaleCase& c : cases)
    {
        HeadlessEngine engine(test_support::SizedConfig(c.width, c.height));
        Canvas& canvas = engine.world().CreateObject("Canvas").AddComponent<Canvas>();
        canvas.matchWidthOrHeight = c.match;
        EXPECT_NEAR(canvas.ScaleFactor(), c.scale, 1e-5f) << c.width << "x" << c.height << " match " << c.match;
        // The canvas's own size grows as its scale shrinks, so together they fill the output: 1920
        // by 540 at match 1 has scale 0.5 and a canvas width of 3840.
        EXPECT_NEAR(canvas.Size().x * canvas.ScaleFactor(), static_cast<float>(c.width), 1e-2f);
    }
}

TEST(Canvas, FittingItsReferenceFrameLaysOutInTheLargestFrameOfThatShapeWhateverTheMatch)
{
    struct FrameCase
    {
        int width;
        int height;
        Rect frame; // output pixels, top-left origin
    };
    // The smaller of the two ratios decides. For 800 by 900 that is 800 / 1920, so the frame is
    // 450 high and the remaining 450 pixels are split into 225 above and below. For 1600 by 600 it
    // is 600 / 1080, which gives a width of 1066.667 and 266.667 on either side.
    const FrameCase cases[] = {
        {1920, 1080, {0, 0, 1920, 1080}},
        {1280, 720, {0, 0, 1280, 720}},
        {800, 900, {0, 225, 800, 450}},             // letterboxed
        {1600, 600, {266.667f, 0, 1066.667f, 600}}, // pillarboxed
    };
    for (const FrameCase& c : cases)
    {
        // The expected values below do not use the match, so any influence it had on the fitted
        // frame would fail the test.
        for (const float match : {0.0f, 0.5f, 1.0f})
        {
            SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " match " + std::to_string(match));
            HeadlessEngine engine(test_support::SizedConfig(c.width, c.height));
            GameObject& canvasObject = engine.world().CreateObject("Canvas");
            Canvas& canvas = canvasObject.AddComponent<Canvas>();
            canvas.matchWidthOrHeight = match;
            canvas.fitReferenceFrame = true;
            GameObject& whole = engine.world().CreateObject("Whole", &canvasObject);
            RectTransform::Of(whole).Stretch();
            GameObject& corner = engine.world().CreateObject("Corner", &canvasObject);
            RectTransform::Of(corner).Set({1, 1}, {1, 1}, {1, 1}, {-40, -20}, {200, 100});
            // This test steps no frames, so the layout is run by hand once the canvas settings are
            // in place.
            canvas.UpdateLayout();

            const float s = c.frame.width / 1920.0f;
            EXPECT_NEAR(canvas.ScaleFactor(), s, 1e-4f);
            EXPECT_NEAR(canvas.Size().x, 1920.0f, 1e-3f);
            EXPECT_NEAR(canvas.Size().y, 1080.0f, 1e-3f);
            const Rect w = RectTransform::Of(whole).ScreenRect();
            EXPECT_NEAR(w.x, c.frame.x, 0.01f);
            EXPECT_NEAR(w.y, c.frame.y, 0.01f);
            EXPECT_NEAR(w.width, c.frame.width, 0.01f);
            EXPECT_NEAR(w.height, c.frame.height, 0.01f);
            const Rect r = RectTransform::Of(corner).ScreenRect();
            // The corner box ends 40 units before the frame's right edge and is 200 wide, so its
            // left edge is 240 units in. It hangs on the frame, not on the output's edge.
            EXPECT_NEAR(r.x, c.frame.x + c.frame.width - 240.0f * s, 0.01f);
            EXPECT_NEAR(r.y, c.frame.y + 20.0f * s, 0.01f);
            EXPECT_NEAR(r.width, 200.0f * s, 0.01f);
        }
    }
}

class NestedLayout : public ::testing::Test
{
  protected:
    NestedLayout()
    {
        canvasObject.AddComponent<Canvas>();
        panel.Set({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {100, 0}, {400, 300});
        corner.Set({1, 1}, {1, 1}, {1, 1}, {-10, -10}, {50, 50});
    }

    // The members below are initialised in this order and each uses the ones above it, so the
    // order must stay. The constructor body, which adds the Canvas, runs after the objects exist.
    HeadlessEngine engine{test_support::SizedConfig(1920, 1080)};
    GameObject& canvasObject = engine.world().CreateObject("Canvas");
    GameObject& panelObject = engine.world().CreateObject("Panel", &canvasObject);
    RectTransform& panel = RectTransform::Of(panelObject);
    GameObject& cornerObject = engine.world().CreateObject("Corner", &panelObject);
    RectTransform& corner = RectTransform::Of(cornerObject);
};

TEST_F(NestedLayout, ChildrenLayOutInTheirParentsRectangle)
{
    // The panel spans x 860..1260 and y 390..690 from the top; the corner hugs its top-right.
    const Rect r = corner.ScreenRect();
    EXPECT_NEAR(r.x, 1260 - 10 - 50, 0.01f);
    EXPECT_NEAR(r.y, 390 + 10, 0.01f);

    // Growing the parent moves the anchored child with it.
    panel.SetSizeDelta({600, 300});
    // The pivot is in the middle, so the wider panel grows by 100 to each side: its right edge is
    // at 1360 and the corner starts 60 before it, at 1300.
    EXPECT_NEAR(corner.ScreenRect().x, 960 + 100 + 300 - 60, 0.01f);

    // Scaling the parent's Transform scales the child's screen rectangle about the parent's pivot.
    panelObject.transform().localScale = {2, 2, 1};
    // 50 units at twice the scale.
    EXPECT_NEAR(corner.ScreenRect().width, 100, 0.01f);
}

TEST_F(NestedLayout, MovingTheTransformMovesTheAnchoredPosition)
{
    cornerObject.transform().localPosition.x += 30.0f; // as a position tween would
    canvasObject.GetComponent<Canvas>()->UpdateLayout();
    // The layout turns the Transform's shift into an anchored shift: -10 + 30 = 20.
    EXPECT_NEAR(corner.anchoredPosition().x, 20.0f, 1e-4f);
    // The move is kept when the layout runs again (the next frame).
    canvasObject.GetComponent<Canvas>()->UpdateLayout();
    EXPECT_NEAR(corner.anchoredPosition().x, 20.0f, 1e-4f);
    EXPECT_NEAR(corner.ScreenRect().x, 1260 - 10 - 50 + 30, 0.01f);

    // Placing it at another object's world position lands its pivot there.
    cornerObject.transform().SetPosition(panelObject.transform().Position());
    canvasObject.GetComponent<Canvas>()->UpdateLayout();
    const Rect r = corner.ScreenRect();
    // The panel's centre is at 960 + 100 = 1060 across and 540 down, so the corner's right edge
    // and top edge must land there.
    EXPECT_NEAR(r.x + r.width, 1060, 0.01f); // pivot top-right on the panel's centre
    EXPECT_NEAR(r.y, 540, 0.01f);

    // Setting the anchored position wins over an earlier move of the Transform.
    cornerObject.transform().localPosition.x += 500.0f;
    // No layout runs between the shift by 500 and this call, so the pending shift must be
    // discarded and not added on top.
    corner.SetAnchoredPosition({-10, -10});
    EXPECT_NEAR(corner.ScreenRect().x, 1260 - 10 - 50, 0.01f);
}

TEST_F(NestedLayout, ScreenPointsMapToLocalPointsAboutThePivot)
{
    Vec2 local;
    ASSERT_TRUE(panel.ScreenPointToLocal({1060, 540}, local));
    EXPECT_NEAR(local.x, 0.0f, 1e-3f);
    EXPECT_NEAR(local.y, 0.0f, 1e-3f);
    // The panel's top-right corner: 200 to the right of the pivot and 150 above it. Local y counts
    // upwards, so the smaller screen y gives a positive value.
    ASSERT_TRUE(panel.ScreenPointToLocal({1260, 390}, local));
    EXPECT_NEAR(local.x, 200.0f, 1e-3f);
    EXPECT_NEAR(local.y, 150.0f, 1e-3f);
    panelObject.transform().localEulerAngles = {0, 0, 90};
    // After a quarter turn the panel's local x axis points up the screen, so 100 pixels up become
    // 100 along x.
    ASSERT_TRUE(panel.ScreenPointToLocal({1060, 440}, local)); // 100 px up on screen
    EXPECT_NEAR(local.x, 100.0f, 1e-3f);
    EXPECT_NEAR(local.y, 0.0f, 1e-3f);
    // A scale of zero cannot be inverted, so both queries must report failure, even for the point
    // exactly on the pivot.
    panelObject.transform().localScale = {0, 0, 1};
    EXPECT_FALSE(panel.ScreenPointToLocal({1060, 540}, local));
    EXPECT_FALSE(panel.ContainsScreenPoint({1060, 540}));
}

} // namespace
