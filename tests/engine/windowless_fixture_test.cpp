// The logic fixture with every subsystem that needs no window: rules can be tested with tweens,
// physics, input, UI events and sound but no renderer.
#include "engine/audio/audio_system.hpp"
#include "engine/input/input.hpp"
#include "engine/physics/physics.hpp"
#include "engine/render/renderer.hpp"
#include "engine/tween/tween.hpp"
#include "engine/tween/tweens.hpp"
#include "engine/ui/event_system.hpp"
#include "tests/support/headless_engine.hpp"

#include <gtest/gtest.h>

using namespace engine;
using test_support::HeadlessEngine;
using test_support::WithSubsystems;

// Builds the headless engine in two setups and checks which subsystems each one holds. With
// WithSubsystems::Windowless, input, UI events, physics, tweens and sound exist while the renderer
// stays absent; without an argument, the ones looked up are all missing. The first test then steps
// the engine to show that the parts really run together.
TEST(WindowlessFixture, RunsTweensInputPhysicsUiEventsAndSoundWithoutDrawing)
{
    HeadlessEngine headless(WithSubsystems::Windowless);
    const auto& with = headless.windowless();
    ASSERT_NE(with.input, nullptr);
    ASSERT_NE(with.events, nullptr);
    ASSERT_NE(with.physics, nullptr);
    ASSERT_NE(with.tweens, nullptr);
    ASSERT_NE(with.audio, nullptr);
    EXPECT_EQ(headless.engine().Get<Renderer>(), nullptr);
    EXPECT_EQ(EventSystem::Current(), with.events);
    EXPECT_EQ(Physics::Current(), with.physics);
    EXPECT_EQ(AudioSystem::Current(), with.audio);
    EXPECT_EQ(with.audio->DriverName(), "dummy");

    auto& box = headless.world().CreateObject("Box");
    Tween::Move(box.transform(), Vec3(2.0f, 0.0f, 0.0f), 0.5f);
    with.input->QueueKey(Key::Space, true);
    // The 0.6 s step outlasts the 0.5 s tween, so the box must rest at x = 2 instead of somewhere
    // on the way. Space must still read as held because no release was ever queued.
    headless.StepSeconds(0.6);
    EXPECT_FLOAT_EQ(box.transform().Position().x, 2.0f);
    EXPECT_TRUE(with.input->KeyHeld(Key::Space));
}

TEST(WindowlessFixture, IsEmptyByDefault)
{
    HeadlessEngine headless;
    EXPECT_EQ(headless.windowless().input, nullptr);
    EXPECT_EQ(headless.engine().Get<Input>(), nullptr);
    EXPECT_EQ(headless.engine().Get<Tweens>(), nullptr);
}
