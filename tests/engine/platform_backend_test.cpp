#include "engine/core/engine.hpp"
#include "engine/input/input.hpp"
#include "engine/log/log.hpp"
#include "engine/platform/cursor.hpp"
#include "engine/platform/platform_info.hpp"
#include "engine/platform/sdl/sdl_backend.hpp"
#include "engine/platform/sdl/sdl_event_injector.hpp"
#include "engine/platform/sdl/sdl_library.hpp"
#include "engine/platform/sdl/sdl_render_device.hpp"
#include "tests/support/headless_engine.hpp"
#include "tests/support/temp_dir.hpp"

#include <array>
#include <chrono>
#include <csignal>
#include <ctime>
#include <gtest/gtest.h>

using namespace engine;
using test_support::HeadlessEngine;
namespace inject = engine::SdlEventInjector;

namespace {

// The backend is added before Input, an order the other tests here keep too. The 320 by 200 size
// is the basis for the pixel and touch positions expected below.
class BackendTest : public ::testing::Test
{
  protected:
    HeadlessEngine headless{test_support::SizedConfig(320, 200)};
    SdlBackend& backend = headless.engine().AddSubsystem<SdlBackend>(headless.engine().config());
    Input& input = headless.engine().AddSubsystem<Input>();

    // Injected events show up in Input only after a frame has run, so this goes between injecting
    // and checking.
    void Frame() { headless.StepFrames(1); }
};

TEST_F(BackendTest, HeadlessDrawsOffscreenAtTheConfiguredSize)
{
    EXPECT_TRUE(backend.Ok());
    EXPECT_TRUE(backend.IsHeadless());
    const PixelRect viewport = backend.device().Viewport();
    EXPECT_EQ(viewport.width, 320);
    EXPECT_EQ(viewport.height, 200);
}

TEST_F(BackendTest, SavedFrameHoldsWhatWasDrawn)
{
    test_support::TempDir dir;
    RenderDevice& device = backend.device();
    device.Clear(Colors::Blue);
    // The long side runs from (100, 0) to (0, 100). Pixel (10, 10) is therefore inside and red,
    // while (300, 150) keeps the blue of the clear. The default TextureId draws plain vertex
    // colours.
    const std::array<Vertex, 3> triangle{Vertex{{0, 0}, Colors::Red}, Vertex{{100, 0}, Colors::Red},
                                         Vertex{{0, 100}, Colors::Red}};
    const std::array<int, 3> indices{0, 1, 2};
    device.DrawTriangles(TextureId{}, triangle, indices);
    const std::string path = (dir / "frame.png").string();
    ASSERT_TRUE(backend.SaveFrame(path));
    const Image saved = device.LoadImage(path);
    ASSERT_EQ(saved.width, 320);
    ASSERT_EQ(saved.height, 200);
    EXPECT_EQ(saved.Pixel(10, 10)[0], 255);
    EXPECT_EQ(saved.Pixel(10, 10)[2], 0);
    EXPECT_EQ(saved.Pixel(300, 150)[0], 0);
    EXPECT_EQ(saved.Pixel(300, 150)[2], 255);

    // The offscreen frame keeps its picture through the present at the end of the frame.
    Frame();
    EXPECT_EQ(device.ReadPixels().Pixel(10, 10)[0], 255);
    // A missing folder is not created; the save reports failure instead.
    EXPECT_FALSE(backend.SaveFrame((dir / "missing-folder" / "x.png").string()));
}

TEST_F(BackendTest, MouseButtonZeroDrivesThePointer)
{
    // Press and release arrive before the same frame, so a click shorter than a frame must still
    // show both edges.
    inject::MouseButton(30, 40, true);
    inject::MouseButton(30, 40, false);
    Frame();
    EXPECT_TRUE(input.PointerWentDown());
    EXPECT_TRUE(input.PointerWentUp());
    EXPECT_EQ(input.PointerPosition(), Vec2(30, 40));

    inject::MouseButton(50, 60, true);
    Frame();
    inject::MouseMove(70, 80);
    Frame();
    EXPECT_TRUE(input.PointerHeld());
    EXPECT_EQ(input.PointerPosition(), Vec2(70, 80));
    inject::MouseButton(90, 100, false);
    Frame();
    EXPECT_TRUE(input.PointerWentUp());
    EXPECT_EQ(input.PointerPosition(), Vec2(90, 100));
}

TEST_F(BackendTest, OtherButtonsAndTouchCopiesOfTheMouseAreIgnored)
{
    // Button 3 is SDL's right button; only the left one drives the pointer.
    inject::MouseButton(5, 5, true, 3);
    // SDL can turn a touch into mouse events as well. Taking those in would count one finger
    // twice, since it also arrives as a touch.
    inject::TouchMouseButton(6, 6, true);
    Frame();
    EXPECT_FALSE(input.PointerWentDown());
    EXPECT_FALSE(input.PointerHeld());
}

TEST_F(BackendTest, FingersBecomeTouchesInWindowPixels)
{
    // Finger positions are fractions of the window, so 0.5 of 320 and 0.25 of 200 give (160, 50).
    // SDL's large finger number becomes the small id 0. The last argument selects the phase: 0 for
    // down, 1 for move and 2 for up.
    inject::Finger(987654321, 0.5f, 0.25f, 0);
    Frame();
    ASSERT_EQ(input.Touches().size(), 1u);
    EXPECT_EQ(input.Touches()[0].fingerId, 0);
    EXPECT_EQ(input.Touches()[0].phase, TouchPhase::Began);
    EXPECT_EQ(input.Touches()[0].position, Vec2(160, 50));
    EXPECT_TRUE(input.PointerWentDown());

    inject::Finger(555, 0.1f, 0.1f, 0);
    inject::Finger(987654321, 0.25f, 0.5f, 1);
    Frame();
    ASSERT_EQ(input.Touches().size(), 2u);
    EXPECT_EQ(input.Touches()[0].phase, TouchPhase::Moved);
    EXPECT_EQ(input.Touches()[0].position, Vec2(80, 100));
    // The second finger gets the next small id, as 0 is still in use.
    EXPECT_EQ(input.Touches()[1].fingerId, 1);

    inject::Finger(987654321, 0.25f, 0.5f, 2);
    Frame();
    // A lifted finger stays in the list for the frame in which it ends, so that the end can be
    // seen.
    EXPECT_EQ(input.Touches()[0].phase, TouchPhase::Ended);
    EXPECT_TRUE(input.PointerWentUp());

    // The lifted finger's small id is free again.
    inject::Finger(42, 0.9f, 0.9f, 0);
    Frame();
    ASSERT_EQ(input.Touches().size(), 2u);
    // The remaining finger keeps id 1 and now comes first, so an id must not be used as an index
    // into the list.
    EXPECT_EQ(input.Touches()[1].fingerId, 0);
}

TEST_F(BackendTest, CursorCanBeHiddenAndShownAgain)
{
    EXPECT_TRUE(Cursor::Visible());
    Cursor::SetVisible(false);
    EXPECT_FALSE(Cursor::Visible());
    EXPECT_FALSE(backend.CursorVisible());
    Frame();
    EXPECT_FALSE(Cursor::Visible()) << "stays hidden across frames";
    Cursor::SetVisible(true);
    EXPECT_TRUE(Cursor::Visible());
}

TEST(Cursor, WithoutABackendCountsAsShown)
{
    HeadlessEngine logicOnly;
    // With no backend to act on it, the request has no effect and the cursor still counts as
    // visible.
    Cursor::SetVisible(false);
    EXPECT_TRUE(Cursor::Visible());
}

TEST(PlatformInfo, EveryKindHasANameAndCanBeOverridden)
{
    const std::pair<PlatformKind, const char*> kinds[] = {{PlatformKind::Desktop, "Desktop"},
                                                          {PlatformKind::Web, "Web"},
                                                          {PlatformKind::Phone, "Phone"},
                                                          {PlatformKind::DesignTool, "DesignTool"}};
    for (const auto& [kind, name] : kinds)
    {
        EXPECT_EQ(PlatformKindName(kind), name);
        PlatformInfo::OverrideKind(kind);
        EXPECT_EQ(PlatformInfo::Kind(), kind);
    }
    // The override is static and would otherwise stay in force for tests that run later in this
    // process.
    PlatformInfo::ClearOverride();
    EXPECT_EQ(PlatformInfo::Kind(), PlatformInfo::BuiltKind());
    EXPECT_EQ(PlatformInfo::BuiltKind(), PlatformKind::Desktop);
}

TEST_F(BackendTest, KeysMapByScancode)
{
    struct Case
    {
        const char* sdlName;
        Key key;
    };
    // The names are SDL's scancode names. Some share an engine key: Return and Keypad Enter both
    // give Enter, and Escape and AC Back both give Escape.
    const Case cases[] = {{"Left", Key::Left},           {"Right", Key::Right},   {"Up", Key::Up},
                          {"Down", Key::Down},           {"Space", Key::Space},   {"Return", Key::Enter},
                          {"Keypad Enter", Key::Enter},  {"Escape", Key::Escape}, {"AC Back", Key::Escape},
                          {"Backspace", Key::Backspace}, {"Tab", Key::Tab}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.sdlName);
        ASSERT_TRUE(inject::KeyByName(c.sdlName, true));
        Frame();
        EXPECT_TRUE(input.KeyWentDown(c.key));
        // Releasing the key in each row lets a later row that maps to the same engine key see a
        // fresh press.
        ASSERT_TRUE(inject::KeyByName(c.sdlName, false));
        Frame();
        EXPECT_TRUE(input.KeyWentUp(c.key));
        EXPECT_FALSE(input.KeyHeld(c.key));
    }
}

TEST_F(BackendTest, KeyRepeatsAndUnmappedKeysChangeNothing)
{
    ASSERT_TRUE(inject::KeyByName("A", true));
    Frame();
    // Goes through each value below Count, so the letter A must not show up as any other key
    // either.
    for (int k = 0; k < static_cast<int>(Key::Count); ++k)
    {
        EXPECT_FALSE(input.KeyHeld(static_cast<Key>(k)));
    }
    // No real press came first, so a held key here could only come from the repeat event.
    ASSERT_TRUE(inject::KeyByName("Space", true, /*repeat=*/true));
    Frame();
    EXPECT_FALSE(input.KeyHeld(Key::Space)) << "a repeat is not a press";
}

TEST_F(BackendTest, TypedTextReachesInput)
{
    // Two text events in one frame are joined in order, and their multi-byte characters must
    // arrive whole.
    inject::Text("Žižka ");
    inject::Text("ř");
    Frame();
    EXPECT_EQ(input.TypedText(), "Žižka ř");
}

TEST_F(BackendTest, QuitEventRequestsAQuit)
{
    // A frame without events first shows that the quit is not requested by itself.
    Frame();
    EXPECT_FALSE(headless.engine().QuitRequested());
    inject::Quit();
    Frame();
    EXPECT_TRUE(headless.engine().QuitRequested());
}

TEST_F(BackendTest, InterruptSignalRequestsAQuit)
{
    struct sigaction current
    {
    };
    // A null new action makes sigaction only read the current handler and leave it in place.
    ASSERT_EQ(sigaction(SIGINT, nullptr, &current), 0);
    // This has to be an assertion that stops the test: raising SIGINT with the default action
    // would end the whole test process.
    ASSERT_NE(current.sa_handler, SIG_DFL) << "SDL should be handling SIGINT while the backend runs";
    std::raise(SIGINT);
    Frame();
    EXPECT_TRUE(headless.engine().QuitRequested());
}

TEST(BackendLifetime, EnginesOneAfterAnotherEachGetAWorkingBackend)
{
    for (int round = 0; round < 3; ++round)
    {
        SCOPED_TRACE(round);
        // The width differs in each round (64, 65, 66), so a surface left over from the previous
        // engine would fail the size check.
        HeadlessEngine headless{test_support::SizedConfig(64 + round, 32)};
        auto& backend = headless.engine().AddSubsystem<SdlBackend>(headless.engine().config());
        auto& input = headless.engine().AddSubsystem<Input>();
        ASSERT_TRUE(backend.Ok());
        EXPECT_EQ(backend.device().Viewport().width, 64 + round);
        backend.device().Clear(Colors::Green);
        EXPECT_EQ(backend.device().ReadPixels().Pixel(1, 1)[1], 255);
        inject::KeyByName("Space", true);
        // The key is never released, so it must still be held in the second frame, after the press
        // itself has passed.
        headless.StepFrames(2);
        EXPECT_TRUE(input.KeyHeld(Key::Space));
        // Text must render in each round too, which shows that fonts work again after the previous
        // engine was shut down.
        EXPECT_FALSE(backend.device().RenderText("Čáslav", TextStyle{}).IsEmpty());
    }
}

TEST(BackendLifetime, EventsLeftInTheQueueDoNotLeakIntoTheNextEngine)
{
    // Something else keeps SDL's event queue alive between the two engines.
    SdlLibrary keepVideo(SdlLibrary::Part::Video);
    ASSERT_TRUE(keepVideo.Ok());
    {
        HeadlessEngine first{test_support::SizedConfig(16, 16)};
        first.engine().AddSubsystem<SdlBackend>(first.engine().config());
        first.engine().AddSubsystem<Input>();
        // No frame follows, so the press is still queued when the first engine is destroyed at the
        // end of this block.
        inject::KeyByName("Escape", true);
    }
    HeadlessEngine second{test_support::SizedConfig(16, 16)};
    second.engine().AddSubsystem<SdlBackend>(second.engine().config());
    auto& input = second.engine().AddSubsystem<Input>();
    second.StepFrames(1);
    EXPECT_FALSE(input.KeyHeld(Key::Escape));
}

TEST(BackendWindowed, OpensAWindowAndDrawsIntoIt)
{
    // Without a display the dummy video driver still gives a window to draw into (and, unlike the
    // offscreen driver, one whose drawing surface follows a resize).
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    EngineConfig config;
    config.width = 200;
    config.height = 120;
    config.title = "Chalice test";
    Engine engine(config);
    auto& backend = engine.AddSubsystem<SdlBackend>(engine.config());
    ASSERT_TRUE(backend.Ok());
    EXPECT_FALSE(backend.IsHeadless());
    EXPECT_EQ(backend.device().Viewport().width, 200);
    EXPECT_EQ(backend.device().Viewport().height, 120);
    backend.device().Clear(Colors::Red);
    const Image frame = backend.device().ReadPixels();
    ASSERT_FALSE(frame.IsEmpty());
    EXPECT_EQ(frame.Pixel(100, 60)[0], 255);
    engine.Step(1.0f / 60.0f);

    ASSERT_TRUE(inject::ResizeWindow(backend.WindowId(), 300, 160));
    engine.Step(1.0f / 60.0f);
    EXPECT_EQ(backend.device().Viewport().width, 300);
    EXPECT_EQ(backend.device().Viewport().height, 160);
    backend.device().Clear(Colors::Green);
    const Image resized = backend.device().ReadPixels();
    ASSERT_EQ(resized.width, 300);
    EXPECT_EQ(resized.Pixel(290, 150)[1], 255);
}

// A window never draws more than one frame per display refresh, whatever the game asks for, and
// waits out the rest of a frame asleep. Only the lower bound is checked: a busy machine is slower.
TEST(BackendWindowed, FramesAreNeverFasterThanTheDisplayRefreshes)
{
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    EngineConfig config;
    config.width = 64;
    config.height = 48;
    Engine engine(config);
    auto& backend = engine.AddSubsystem<SdlBackend>(engine.config());
    ASSERT_TRUE(backend.Ok());
    const int refresh = backend.DisplayRefreshRate() > 0 ? backend.DisplayRefreshRate() : 60;
    struct Case
    {
        int target;
        int expectedRate;
    };
    for (const Case& c : {Case{-1, refresh}, Case{1000, refresh}, Case{refresh / 2, refresh / 2}})
    {
        engine.time().targetFrameRate = c.target;
        constexpr int frames = 12;
        engine.Step(); // the first frame has no earlier one to keep pace with
        const auto begin = std::chrono::steady_clock::now();
        std::clock_t cpuBegin = std::clock();
        for (int i = 0; i < frames; ++i)
            engine.Step();
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
        const double cpuSeconds = double(std::clock() - cpuBegin) / CLOCKS_PER_SEC;
        EXPECT_GE(seconds, 0.9 * frames / c.expectedRate) << "target " << c.target;
        EXPECT_LT(cpuSeconds, 0.5 * seconds) << "target " << c.target << ": the wait is a sleep, not a spin";
    }
}

} // namespace
