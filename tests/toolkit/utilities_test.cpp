/*
 * Checks small helpers for curves, colours, lists, transforms and templates against literal
 * results. The curve, colour and list tests run without an engine, while the transform and
 * template tests each create a headless one to have a world for their objects. Some state outlives
 * a test: the random generator is seeded in one of the list tests, and the template test switches
 * the log's stderr output off and on again.
 */
#include "engine/core/game_object.hpp"
#include "engine/core/random.hpp"
#include "engine/log/log.hpp"
#include "engine/ui/rect_transform.hpp"
#include "tests/support/headless_engine.hpp"
#include "toolkit/animation_curve_utils.hpp"
#include "toolkit/color_extensions.hpp"
#include "toolkit/list_extensions.hpp"
#include "toolkit/template_utils.hpp"
#include "toolkit/transform_extensions.hpp"

#include <algorithm>
#include <array>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

using namespace engine;

namespace {

TEST(AnimationCurveUtils, DumpListsEveryKeyInOrder)
{
    // One line per key: time, value, the text "in/out", then the in and out slopes. The middle key
    // of the pulse is at 0.5 with value 1.1 and is flat on both sides.
    EXPECT_EQ(AnimationCurveUtils::DumpAnimationCurveKeys(AnimationCurveUtils::Pulse01()),
              "@0 1 in/out 0/0\n@0.5 1.1 in/out 0/0\n@1 1 in/out 0/0\n");
    EXPECT_EQ(AnimationCurveUtils::DumpAnimationCurveKeys(AnimationCurve{}), "");
    // The arguments are start time, start value, end time and end value. The slopes stay 0 and 1
    // for the shorter span and are not rescaled to it.
    EXPECT_EQ(AnimationCurveUtils::DumpAnimationCurveKeys(AnimationCurveUtils::EaseOut(0.0f, 2.0f, 0.5f, 3.0f)),
              "@0 2 in/out 0/1\n@0.5 3 in/out 0/1\n");
}

TEST(AnimationCurveUtils, ReadyMadeCurvesHaveTheirKeys)
{
    struct Case
    {
        const char* name;
        AnimationCurve curve;
        std::vector<Keyframe> keys;
    };
    // Keys read time, value, in slope, out slope. When start and end time are equal, EaseInOut
    // must keep a single key with the start value, here 2 and not 3.
    const Case cases[] = {
        {"EaseOut", AnimationCurveUtils::EaseOut(), {{0, 0, 0, 1}, {1, 1, 0, 1}}},
        {"EaseIn", AnimationCurveUtils::EaseIn(), {{0, 0, 1, 0}, {1, 1, 1, 0}}},
        {"EaseInOut", AnimationCurveUtils::EaseInOut(), {{0, 0, 0, 0}, {1, 1, 0, 0}}},
        {"EaseInOut at one time", AnimationCurveUtils::EaseInOut(0.5f, 2.0f, 0.5f, 3.0f), {{0.5f, 2.0f, 0, 0}}},
        {"LongEaseOut01",
         AnimationCurveUtils::LongEaseOut01(),
         {{0, 0, 2, 2}, {0.5f, 0.88f, 0.737f, 0.737f}, {1, 1, 0, 0}}},
        {"LongEaseIn01",
         AnimationCurveUtils::LongEaseIn01(),
         {{0, 0, 0, 0}, {0.5f, 0.12f, 0.835f, 0.835f}, {1, 1, 2, 2}}},
        {"RiseAndFall01",
         AnimationCurveUtils::RiseAndFall01(),
         {{0, 0, 0, 0}, {0.4f, 0.95f, 1.08f, 1.15f}, {0.5f, 1, 0, 0}, {0.6f, 0.95f, -1.3f, -1.37f}, {1, 0, 0, 0}}},
        {"BounceOut01", AnimationCurveUtils::BounceOut01(), {{0, 0, 0, 0}, {0.25f, 0.05f, 0, 0}, {1, -1, -1.4f, 0}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.curve.keys(), c.keys) << c.name;
    // Flat slopes at both ends turn the segment into this polynomial: at u = 0.25 it is 3 * 0.0625
    // - 2 * 0.015625 = 0.15625.
    EXPECT_NEAR(AnimationCurveUtils::EaseInOut().Evaluate(0.25f), 0.15625f, 1e-6f) << "3u^2 - 2u^3";
}

TEST(ColorExtensions, ChangeOnlyTheAlpha)
{
    // An alpha of 0.8 tells halving, which gives 0.4, from Translucent, which sets 0.5 whatever
    // was there before.
    const Color red{1.0f, 0.0f, 0.0f, 0.8f};
    EXPECT_EQ(ColorExtensions::HalveAlpha(red), Color(1.0f, 0.0f, 0.0f, 0.4f));
    EXPECT_EQ(ColorExtensions::Transparent(red), Color(1.0f, 0.0f, 0.0f, 0.0f));
    EXPECT_EQ(ColorExtensions::Translucent(red), Color(1.0f, 0.0f, 0.0f, 0.5f));
    EXPECT_EQ(ColorExtensions::Opaque(red), Color(1.0f, 0.0f, 0.0f, 1.0f));
    EXPECT_EQ(ColorExtensions::SetAlpha(red, 0.3f), Color(1.0f, 0.0f, 0.0f, 0.3f));
    EXPECT_EQ(ColorExtensions::ClearWhite, Color(1.0f, 1.0f, 1.0f, 0.0f));
}

TEST(ListExtensions, RandomGivesNothingForEmptyAndTheOnlyElementForOne)
{
    // An empty container gives the element type's default: a null pointer, an empty string or 0. A
    // caller with a list of numbers therefore cannot tell an empty list from a picked 0.
    EXPECT_EQ(ListExtensions::Random(std::vector<std::shared_ptr<int>>{}), nullptr);
    EXPECT_EQ(ListExtensions::Random(std::vector<std::string>{}), "");
    EXPECT_EQ(ListExtensions::Random(std::array<int, 0>{}), 0);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(ListExtensions::Random(std::vector<int>{42}), 42);
    // The fixed seed makes the draws repeatable. 300 draws over three values average 100 each, so
    // a count of 60 or less points to a skewed pick or to an index that hardly reaches one end.
    Random::Seed(3);
    std::array<int, 3> seen{};
    for (int i = 0; i < 300; ++i)
        ++seen[static_cast<std::size_t>(ListExtensions::Random(std::array<int, 3>{0, 1, 2}))];
    for (int count : seen)
        EXPECT_GT(count, 60);
}

TEST(ListExtensions, ShuffleKeepsTheElements)
{
    std::vector<int> list(50);
    for (int i = 0; i < 50; ++i)
        list[static_cast<std::size_t>(i)] = i;
    std::vector<int> shuffled = list;
    ListExtensions::Shuffle(shuffled);
    EXPECT_NE(shuffled, list) << "50 elements in order again: 1 in 50!";
    // Sorting back to the start order shows that the shuffle neither lost nor doubled an element.
    std::sort(shuffled.begin(), shuffled.end());
    EXPECT_EQ(shuffled, list);
    std::vector<int> one{7};
    ListExtensions::Shuffle(one);
    EXPECT_EQ(one, std::vector<int>{7});
}

TEST(TransformExtensions, ReplaceOneCoordinateOfWorldOrLocalPositions)
{
    test_support::HeadlessEngine host;
    GameObject& parent = host.world().CreateObject("parent");
    parent.transform().localPosition = {10.0f, 20.0f, 30.0f};
    GameObject& child = host.world().CreateObject("child", &parent);
    child.transform().localPosition = {1.0f, 2.0f, 3.0f};
    Transform& t = child.transform();
    // World positions include the parent's, so the child starts at (11, 22, 33) and only x may
    // change here.
    TransformExtensions::SetPositionX(t, 5.0f);
    EXPECT_EQ(t.Position(), Vec3(5.0f, 22.0f, 33.0f));
    TransformExtensions::SetPositionDeltaY(t, -2.0f);
    EXPECT_EQ(t.Position(), Vec3(5.0f, 20.0f, 33.0f));
    TransformExtensions::SetPositionZ(t, 0.0f);
    // The setters write through to the local position: world (5, 20, 0) less the parent's (10, 20,
    // 30).
    EXPECT_EQ(t.localPosition, Vec3(-5.0f, 0.0f, -30.0f));
    TransformExtensions::SetLocalPositionDeltaX(t, 1.0f);
    TransformExtensions::SetLocalPositionY(t, 4.0f);
    EXPECT_EQ(t.localPosition, Vec3(-4.0f, 4.0f, -30.0f));
    RectTransform& rect = RectTransform::Of(host.world().CreateObject("ui"));
    rect.SetAnchoredPosition({3.0f, 4.0f});
    TransformExtensions::SetAnchoredPositionY(rect, 9.0f);
    EXPECT_EQ(rect.anchoredPosition(), Vec2(3.0f, 9.0f));
}

class Marker : public Component
{
  public:
    // Differs from the 5 the template sets, so reading 5 later proves that the template ran on the
    // new object.
    int value = 0;
};

TEST(TemplateUtils, CopiesTemplatesByValueOrPathAndPlacesThem)
{
    Log::SetStderrEnabled(false);
    test_support::HeadlessEngine host;
    // A template is a function that fills a fresh root object. The position it sets is there to be
    // overridden by the one passed to InstantiateTemplate.
    const Template card = [](GameObject& root) {
        root.AddComponent<Marker>().value = 5;
        root.transform().localPosition = {9.0f, 9.0f, 9.0f};
    };
    GameObject& hand = host.world().CreateObject("hand");
    hand.transform().localPosition = {1.0f, 1.0f, 0.0f};
    const auto [object, marker] =
        TemplateUtils::InstantiateTemplate<Marker>(card, &hand.transform(), Vec3(2.0f, 3.0f, -1.0f), Vec3(0, 0, 15));
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker->value, 5);
    EXPECT_EQ(object->Parent(), &hand);
    // The position passed in is a world position: under a hand at (1, 1, 0) it must not end up at
    // (3, 4, -1).
    EXPECT_EQ(object->transform().Position(), Vec3(2.0f, 3.0f, -1.0f));
    EXPECT_EQ(object->transform().EulerAngles(), Vec3(0.0f, 0.0f, 15.0f));

    TemplateUtils::RegisterTemplate("templates/marker", card);
    EXPECT_EQ(TemplateUtils::InstantiateTemplate<Marker>("templates/marker")->value, 5);
    // Capturing starts just before the failing lookup, which must return null and log exactly one
    // error.
    LogCapture log;
    EXPECT_EQ(TemplateUtils::InstantiateTemplate("templates/absent"), nullptr);
    EXPECT_EQ(log.Texts(LogLevel::Error).size(), 1u);
    Log::SetStderrEnabled(true);
}

} // namespace
