/*
 * Runs tweens against sprites, UI graphics, groups and audio sources, and reads the animated field
 * back after a set number of 1/60 s frames. A test starts the tweens, steps the host to the middle
 * or the end of their duration, and compares the result, exactly where a tween has finished.
 */
#include "engine/audio/audio_source.hpp"
#include "engine/core/engine.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "engine/tween/tween.hpp"
#include "engine/tween/tweens.hpp"
#include "engine/ui/canvas_group.hpp"
#include "engine/ui/ui_image.hpp"
#include "tests/support/headless_engine.hpp"

#include <gtest/gtest.h>

using namespace engine;
using test_support::HeadlessEngine;

namespace {

struct TweenTargets : ::testing::Test
{
    // Declared before tweens, whose initialiser adds the subsystem to this host's engine.
    HeadlessEngine host;
    Tweens& tweens = host.engine().AddSubsystem<Tweens>();
};

TEST_F(TweenTargets, FadeChangesOnlyTheAlphaAndTintTheWholeColour)
{
    GameObject& object = host.world().CreateObject("sprite");
    auto& sprite = object.AddComponent<SpriteRenderer>();
    sprite.color = {0.2f, 0.4f, 0.6f, 1.0f};
    Tween::Fade(sprite, 0.0f, 0.25f);
    host.StepFrames(5);
    sprite.color.r = 0.9f; // someone else tints meanwhile; the fade leaves that alone
    // With the five frames above this makes 0.25 s, the fade's full length, so the alpha has
    // landed on 0.
    host.StepFrames(10);
    EXPECT_EQ(sprite.color, Color(0.9f, 0.4f, 0.6f, 0.0f));

    Tween::Tint(sprite, Colors::White, 0.25f);
    host.StepFrames(15);
    EXPECT_EQ(sprite.color, Colors::White);
}

TEST_F(TweenTargets, UiGraphicGroupAndVolumeTweens)
{
    GameObject& object = host.world().CreateObject("panel");
    auto& group = object.AddComponent<CanvasGroup>();
    auto& image = object.AddComponent<UiImage>();
    auto& audio = object.AddComponent<AudioSource>();
    image.color = {1.0f, 1.0f, 1.0f, 0.0f};
    Tween::Fade(group, 0.0f, 0.25f).SetEase(Ease::OutCubic);
    Tween::Fade(image, 1.0f, 0.25f);
    Tween::Volume(audio, 0.0f, 0.5f);
    host.StepFrames(15);
    EXPECT_EQ(group.alpha, 0.0f);
    EXPECT_EQ(image.color.a, 1.0f);
    // At half time OutQuad has covered 1 - (1 - 0.5)^2 = 0.75 of the way, so a volume falling from
    // 1 to 0 stands at 0.25.
    EXPECT_NEAR(audio.volume(), 0.25f, 0.05f) << "OutQuad halfway";
    host.StepFrames(15);
    EXPECT_EQ(audio.volume(), 0.0f);
}

TEST_F(TweenTargets, ComponentTweensAreTiedToTheComponent)
{
    GameObject& object = host.world().CreateObject("sprite");
    auto& sprite = object.AddComponent<SpriteRenderer>();
    Tween::Fade(sprite, 0.0f, 1.0f);
    EXPECT_TRUE(Tween::IsTweening(sprite));
    EXPECT_FALSE(Tween::IsTweening(object)) << "tied to the component, not its object";
    host.world().Destroy(sprite);
    host.StepFrames(70);
    EXPECT_EQ(tweens.ActiveCount(), 0u);
}

} // namespace
