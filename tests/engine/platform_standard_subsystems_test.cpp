/*
 * Starts headless engines and checks two kinds of bookkeeping: what each subsystem type's
 * Current() returns, and which world a render registry belongs to. The first test compares the
 * pointers in StandardSubsystems with Current(), then ends that game and starts a bare engine. The
 * second keeps two populated games alive, destroys the older one and steps a frame of the other.
 * Both rest on object lifetimes, so the scopes and the order of creation matter.
 */
#include "engine/audio/audio_system.hpp"
#include "engine/core/engine.hpp"
#include "engine/input/input.hpp"
#include "engine/net/http_service.hpp"
#include "engine/physics/physics.hpp"
#include "engine/platform/sdl/sdl_backend.hpp"
#include "engine/platform/standard_subsystems.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/renderable.hpp"
#include "engine/render/renderer.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "engine/script/script_player.hpp"
#include "engine/tween/tweens.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/event_system.hpp"
#include "tests/support/headless_engine.hpp"
#include "tests/support/headless_game.hpp"

#include <gtest/gtest.h>
#include <memory>

using namespace engine;

namespace {

TEST(StandardSubsystems, EachIsReachedAsCurrentOfItsType)
{
    {
        // The inner braces end this game before logicOnly is made, so the null checks further down
        // would reveal a pointer left over from it.
        test_support::HeadlessGame game;
        const StandardSubsystems& s = game.subsystems();
        EXPECT_EQ(SdlBackend::Current(), s.backend);
        EXPECT_EQ(Input::Current(), s.input);
        EXPECT_EQ(EventSystem::Current(), s.events);
        EXPECT_EQ(HttpService::Current(), s.http);
        EXPECT_EQ(Physics::Current(), s.physics);
        EXPECT_EQ(Tweens::Current(), s.tweens);
        EXPECT_EQ(Renderer::Current(), s.renderer);
        EXPECT_EQ(AudioSystem::Current(), s.audio);
        EXPECT_EQ(ScriptPlayer::Current(), nullptr) << "no script given";
        EXPECT_EQ(Input::Current(), game.engine().Get<Input>());
    }
    test_support::HeadlessEngine logicOnly;
    EXPECT_EQ(Input::Current(), nullptr);
    EXPECT_EQ(Renderer::Current(), nullptr);
    EXPECT_EQ(HttpService::Current(), nullptr);
    EXPECT_EQ(Tweens::Current(), nullptr);
}

TEST(StandardSubsystems, RegistriesAreKeptPerWorld)
{
    // Held by pointer so that it can be destroyed in mid-test while the second game lives on.
    auto first = std::make_unique<test_support::HeadlessGame>();
    auto populate = [](World& world) {
        world.CreateObject("Main Camera").AddComponent<Camera>();
        world.CreateObject("Sprite").AddComponent<SpriteRenderer>();
        world.CreateObject("Canvas").AddComponent<Canvas>();
    };
    populate(first->world());
    test_support::HeadlessGame second;
    populate(second.world());
    // One sprite more than the first world, so a registry shared by both or mixed up between them
    // gives a wrong count.
    second.world().CreateObject("Second sprite").AddComponent<SpriteRenderer>();

    // Each world also holds a camera and a canvas, and neither counts as a Renderable: one sprite
    // gives 1, two give 2.
    EXPECT_EQ(Renderable::All(first->world()).size(), 1u);
    EXPECT_EQ(Renderable::All(second.world()).size(), 2u);
    EXPECT_EQ(Camera::All(first->world()).size(), 1u);
    EXPECT_EQ(Canvas::RootCanvases(first->world()).size(), 1u);
    EXPECT_EQ(Camera::Main(), Camera::All(second.world()).front()) << "the current engine's camera";

    first.reset();
    second.StepFrames(1);
    EXPECT_EQ(Renderable::All(second.world()).size(), 2u);
    EXPECT_EQ(Canvas::RootCanvases(second.world()).size(), 1u);
    EXPECT_EQ(second.subsystems().renderer->LastFrame().renderables, 2) << "its own sprites, none of the gone world's";
}

} // namespace
