/*
 * Steps a headless engine frame by frame and reads back what a screen fade does to its overlay's
 * colour, the overlay's enabled state and the transition flag. The expected numbers rest on 60
 * frames a second and a fade of half a second, so a fade-out without a delay is opaque after 30
 * frames, and stepping 40 leaves a margin. One fixture builds a single fader bound to a sprite
 * renderer on its own object. Another registers three scenes whose builder stores the newest
 * fader, so that presets which load scenes can be run one after another.
 */
#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/log/log.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "engine/ui/ui_image.hpp"
#include "tests/support/headless_engine.hpp"
#include "toolkit/app_exit.hpp"
#include "toolkit/screen_fader.hpp"

#include <gtest/gtest.h>
#include <stdexcept>
#include <vector>

using namespace engine;

namespace {

// The expected easing from progress 0 to 1: it is flat at both ends and passes through 0.5 at the
// middle. Frame 10 of 30 gives 1/9 * (3 - 2/3), about 0.26, well below the linear 0.33.
float SmoothStep(float u)
{
    return u * u * (3.0f - 2.0f * u);
}

struct ScreenFaderTest : ::testing::Test
{
    test_support::HeadlessEngine host;
    ScreenFader* fader = nullptr;
    // Points at the renderer that the overlay bound itself to, so the tests see what the fader
    // writes. The object belongs to the host's world, not to the fixture.
    SpriteRenderer* sprite = nullptr;

    void SetUp() override
    {
        // This is a static setting that outlasts the fixture, so TearDown has to switch it back on
        // for the tests that follow.
        Log::SetStderrEnabled(false);
        fader = &MakeFader(host.world());
        sprite = fader->overlay.spriteVisual.Get();
        host.StepFrames(1);
    }
    void TearDown() override
    {
        // A handler set by a test captures that test's locals by reference, so it must not stay
        // registered for later tests.
        AppExit::SetHandler(nullptr);
        Log::SetStderrEnabled(true);
    }

    // Static so that the scene fixture below can build its faders the same way. The renderer is
    // added first, because BindOverlayToSelf looks for one that is already on the object.
    static ScreenFader& MakeFader(World& world)
    {
        World::SetupScope scope(world);
        GameObject& object = world.CreateObject("Fader");
        object.AddComponent<SpriteRenderer>();
        ScreenFader& made = object.AddComponent<ScreenFader>();
        made.BindOverlayToSelf();
        return made;
    }
    float Alpha() const { return sprite->color.a; }
};

TEST_F(ScreenFaderTest, StartsClearedAndDisabled)
{
    EXPECT_FALSE(fader->TransitionInProgress());
    EXPECT_FALSE(sprite->enabled());
    EXPECT_EQ(Alpha(), 0.0f);
}

TEST_F(ScreenFaderTest, FadeOutFollowsTheSmoothStepOnRealTimeAndEndsOpaqueBeforeItsCallback)
{
    host.time().timeScale = 0.0f; // fades must not care about game time
    std::vector<float> alphaAtCallback;
    std::vector<bool> flagAtCallback;
    // Records the state at the moment of the callback. Reading it after the steps could not show
    // whether the flag was still up while the callback ran.
    fader->FadeOut([&] {
        alphaAtCallback.push_back(Alpha());
        flagAtCallback.push_back(fader->TransitionInProgress());
    });
    EXPECT_TRUE(fader->TransitionInProgress());
    EXPECT_TRUE(sprite->enabled());
    EXPECT_EQ(Alpha(), 0.0f);
    // Stops one frame short of the end: at frame 29 the curve is still below 1 and the callback
    // must not have run.
    for (int frame = 1; frame <= 29; ++frame)
    {
        host.StepFrames(1);
        EXPECT_NEAR(Alpha(), SmoothStep(frame / 30.0f), 1e-4f) << "frame " << frame;
        EXPECT_TRUE(alphaAtCallback.empty());
    }
    // Runs to frame 44, well past the end at 30, which also shows that the callback does not fire
    // a second time.
    host.StepFrames(15);
    ASSERT_EQ(alphaAtCallback.size(), 1u);
    EXPECT_EQ(alphaAtCallback[0], 1.0f);
    EXPECT_TRUE(flagAtCallback[0]) << "the flag drops only after the callback";
    EXPECT_FALSE(fader->TransitionInProgress());
    EXPECT_TRUE(sprite->enabled()) << "the screen stays covered";
    EXPECT_EQ(Alpha(), 1.0f);
}

TEST_F(ScreenFaderTest, HalfwayAtAQuarterSecond)
{
    fader->FadeOut();
    host.StepFrames(15);
    EXPECT_NEAR(Alpha(), 0.5f, 1e-4f);
}

TEST_F(ScreenFaderTest, FadeOutCoversWithTheFadeColourButItsOwnAlphaIsIgnored)
{
    // The last argument is the delay, here none. The colour's alpha of 0.1 must not limit the
    // fade, which still ends at 1.
    fader->FadeOut(Color(0.2f, 0.4f, 0.6f, 0.1f), nullptr, 0.0f);
    host.StepFrames(40);
    EXPECT_EQ(sprite->color, Color(0.2f, 0.4f, 0.6f, 1.0f));
}

TEST_F(ScreenFaderTest, PreDelayedFadeOutWaitsInRealTime)
{
    // On game time a delay of one second would take four real seconds at this scale, and the
    // overlay would still be off at 1.03 seconds.
    host.time().timeScale = 0.25f;
    bool done = false;
    fader->FadeOut(
        Colors::Black, [&] { done = true; }, 1.0f);
    EXPECT_TRUE(fader->TransitionInProgress());
    host.StepSeconds(0.98);
    EXPECT_FALSE(sprite->enabled());
    host.StepSeconds(0.05);
    EXPECT_TRUE(sprite->enabled());
    // Reaches 1.63 seconds, past the delay of 1 second plus the fade of 0.5.
    host.StepSeconds(0.6);
    EXPECT_TRUE(done);
}

TEST_F(ScreenFaderTest, LoadSceneWithoutANameLogsAndLeavesTheScreenCovered)
{
    LogCapture log;
    // The missing name is an error, but the fade still completes: opaque, overlay on, flag down.
    fader->FadeOut(CallbackPreset::LoadScene, "", 0.0f);
    host.StepFrames(40);
    EXPECT_TRUE(
        log.Contains(LogLevel::Error, "ScreenFader callback attempts to load scene but scene name unspecified."));
    EXPECT_EQ(Alpha(), 1.0f);
    EXPECT_TRUE(sprite->enabled());
    EXPECT_FALSE(fader->TransitionInProgress());
}

TEST_F(ScreenFaderTest, DelayedFadeInKeepsTheColourForTheDelayThenClearsAndDisables)
{
    fader->defaultFadeColor = Color(0.1f, 0.2f, 0.3f, 1.0f);
    fader->FadeIn(2.0f);
    EXPECT_TRUE(fader->TransitionInProgress());
    EXPECT_TRUE(sprite->enabled());
    host.StepSeconds(1.99);
    EXPECT_EQ(sprite->color, Color(0.1f, 0.2f, 0.3f, 1.0f));
    // Now at 2.26 seconds, about 0.26 into the half-second fade, so alpha is near the middle. The
    // wide bounds leave room for the frame on which the delay ends.
    host.StepSeconds(0.02 + 0.25);
    EXPECT_GT(Alpha(), 0.3f);
    EXPECT_LT(Alpha(), 0.7f);
    host.StepSeconds(0.3);
    EXPECT_EQ(Alpha(), 0.0f);
    EXPECT_FALSE(sprite->enabled());
    EXPECT_FALSE(fader->TransitionInProgress());
}

TEST_F(ScreenFaderTest, FadeInWithoutDelayStillWaitsOneFrameShowingTheStartColour)
{
    fader->FadeInFromWhite();
    EXPECT_EQ(sprite->color, Color(1.0f, 1.0f, 1.0f, 1.0f));
    host.StepFrames(1);
    EXPECT_EQ(Alpha(), 1.0f) << "the curve starts at 0 progress on the frame after the call";
    // Frame 16 after the call is frame 15 of the curve, because the first frame only held the
    // start colour.
    host.StepFrames(15);
    EXPECT_NEAR(Alpha(), 0.5f, 1e-4f);
}

TEST_F(ScreenFaderTest, FadeInToAPartialAlphaStaysEnabled)
{
    // The arguments are colour, start alpha, end alpha and delay. The overlay is switched off only
    // when a fade-in ends fully clear, since at 0.3 it still has something to show.
    fader->FadeIn(Colors::Black, 1.0f, 0.3f, 0.0f);
    host.StepFrames(40);
    EXPECT_NEAR(Alpha(), 0.3f, 1e-6f);
    EXPECT_TRUE(sprite->enabled());
    EXPECT_FALSE(fader->TransitionInProgress());
}

TEST_F(ScreenFaderTest, ASecondFadeOutCancelsTheFirstAndRestartsFromClear)
{
    int first = 0;
    int second = 0;
    fader->FadeOut([&] { ++first; });
    host.StepFrames(20);
    fader->FadeOut([&] { ++second; });
    EXPECT_EQ(Alpha(), 0.0f);
    // The first fade would have finished 10 frames into this step, so first staying at 0 proves
    // that it was cancelled. The second is at SmoothStep(20 / 30), about 0.74.
    host.StepFrames(20);
    EXPECT_LT(Alpha(), 1.0f);
    host.StepFrames(20);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
}

TEST_F(ScreenFaderTest, AFadeStartedFromACompletionKeepsTheTransitionFlag)
{
    // The campaign map switches panels this way: fade out, then fade back in from the callback.
    bool fadeInStarted = false;
    fader->FadeOut([&] {
        fader->FadeIn();
        fadeInStarted = true;
    });
    ASSERT_TRUE(host.StepUntil([&] { return fadeInStarted; }, 60));
    // The finishing fade-out drops its flag after the callback, but must not do so when the
    // callback has started another fade.
    EXPECT_TRUE(fader->TransitionInProgress()) << "the fade-in that the callback began is still running";
    EXPECT_TRUE(sprite->enabled());
    host.StepFrames(10);
    EXPECT_TRUE(fader->TransitionInProgress());
    EXPECT_LT(Alpha(), 1.0f);
    host.StepFrames(30);
    EXPECT_FALSE(fader->TransitionInProgress());
    EXPECT_FALSE(sprite->enabled());
}

TEST_F(ScreenFaderTest, ChainedFadeOutsEachRunTheirCallback)
{
    std::vector<int> order;
    fader->FadeOut([&] {
        order.push_back(1);
        fader->FadeOut([&] { order.push_back(2); });
    });
    // The first fade ends near frame 30 and its callback starts the second, which is only a few
    // frames in at frame 35.
    host.StepFrames(35);
    EXPECT_EQ(order, std::vector<int>{1});
    EXPECT_TRUE(fader->TransitionInProgress());
    host.StepFrames(35);
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
    EXPECT_FALSE(fader->TransitionInProgress());
}

TEST_F(ScreenFaderTest, ResettingFromTheCompletionEndsTheTransition)
{
    // Whatever the fade does after its callback must not cover the screen again or raise the flag.
    fader->FadeOut([&] { fader->ResetFader(); });
    host.StepFrames(40);
    EXPECT_FALSE(fader->TransitionInProgress());
    EXPECT_FALSE(sprite->enabled());
    EXPECT_EQ(Alpha(), 0.0f);
}

TEST_F(ScreenFaderTest, QuitPresetRunsTheAppExitWhileTheTransitionIsOn)
{
    std::vector<bool> flagAtExit;
    AppExit::SetHandler([&] { flagAtExit.push_back(fader->TransitionInProgress()); });
    fader->FadeOut(CallbackPreset::QuitApp);
    host.StepFrames(40);
    EXPECT_EQ(flagAtExit, std::vector<bool>{true});
    EXPECT_FALSE(fader->TransitionInProgress());
}

TEST_F(ScreenFaderTest, SetOverlayAlphaClampsAndKeepsTheColour)
{
    sprite->color = Color(0.5f, 0.5f, 0.5f, 0.5f);
    fader->SetOverlayAlpha(3.0f);
    EXPECT_EQ(sprite->color, Color(0.5f, 0.5f, 0.5f, 1.0f));
    fader->SetOverlayAlpha(-1.0f);
    EXPECT_EQ(Alpha(), 0.0f);
    EXPECT_FALSE(sprite->enabled()) << "alpha alone does not switch the overlay";
}

TEST(ScreenFaderOverlay, BindsOnTheObjectOrTheFirstChildAndDrivesBoth)
{
    test_support::HeadlessEngine host;
    GameObject& root = host.world().CreateObject("root");
    GameObject& hidden = host.world().CreateObject("hidden", &root);
    hidden.SetActive(false);
    auto& image = hidden.AddComponent<UiImage>();
    auto& sprite = root.AddComponent<SpriteRenderer>();
    ScreenFader::Overlay overlay(root);
    EXPECT_EQ(overlay.spriteVisual.Get(), &sprite);
    EXPECT_EQ(overlay.uiImage.Get(), &image) << "inactive children count";
    overlay.SetColor(Colors::Red);
    overlay.SetEnabled(false);
    EXPECT_EQ(image.color, Colors::Red);
    EXPECT_FALSE(image.enabled());
    EXPECT_FALSE(overlay.Enabled());

    // An overlay with no renderer has no colour or enabled state to report, so reading throws,
    // while writing is ignored.
    ScreenFader::Overlay unbound;
    EXPECT_THROW(static_cast<void>(unbound.Color()), std::logic_error);
    EXPECT_THROW(static_cast<void>(unbound.Enabled()), std::logic_error);
    unbound.SetColor(Colors::Red); // writing without a renderer does nothing
}

TEST(ScreenFaderOverlay, AFaderWithoutRendererLogsAndStartsNothing)
{
    Log::SetStderrEnabled(false);
    test_support::HeadlessEngine host;
    LogCapture log;
    auto& fader = host.world().CreateObject("bare").AddComponent<ScreenFader>();
    bool called = false;
    fader.FadeOut([&] { called = true; });
    host.StepFrames(40);
    EXPECT_FALSE(called);
    EXPECT_FALSE(fader.TransitionInProgress());
    EXPECT_TRUE(log.Contains(LogLevel::Error, "No overlay renderer defined"));
    Log::SetStderrEnabled(true);
}

// The fader lives in each scene; its presets load scenes by position and by name.
struct ScreenFaderScenes : ::testing::Test
{
    test_support::HeadlessEngine host;
    std::vector<std::string> loads;
    ScreenFader* fader = nullptr;
    // Declared last and therefore destroyed first, before the list its callback writes to and the
    // engine it is subscribed to.
    Subscription subscription;

    void SetUp() override
    {
        // The builder runs on each load and repoints fader at the new scene's own, so the tests
        // always use the current one. Registration order gives the scene positions.
        for (const char* name : {"0 Start", "1 Home", "2 Campaign"})
            host.engine().scenes().Register(name, [this](World& world) { fader = &ScreenFaderTest::MakeFader(world); });
        subscription =
            host.engine().scenes().loaded.Subscribe([this](const std::string& name, int) { loads.push_back(name); });
        host.engine().scenes().LoadNow(1);
        host.StepFrames(1);
        // Forgets the load made by the setup itself.
        loads.clear();
    }
    void RunPreset(CallbackPreset preset, std::string scene = {})
    {
        loads.clear();
        fader->FadeOut(preset, std::move(scene), 0.0f);
        host.StepFrames(40);
    }
};

TEST_F(ScreenFaderScenes, PresetsLoadTheirScenes)
{
    RunPreset(CallbackPreset::RestartScene);
    EXPECT_EQ(loads, std::vector<std::string>{"1 Home"});
    // Next is counted from the active scene, which the restart left at position 1.
    RunPreset(CallbackPreset::LoadNextScene);
    EXPECT_EQ(loads, std::vector<std::string>{"2 Campaign"});
    RunPreset(CallbackPreset::LoadScene, "0 Start");
    EXPECT_EQ(loads, std::vector<std::string>{"0 Start"});
    RunPreset(CallbackPreset::None);
    EXPECT_TRUE(loads.empty());
    EXPECT_FALSE(fader->TransitionInProgress());
}

TEST_F(ScreenFaderScenes, TheNewScenesFaderTakesOverAfterTheLoad)
{
    fader->FadeOut(CallbackPreset::LoadScene, "2 Campaign", 0.0f);
    host.StepFrames(40);
    EXPECT_EQ(loads, std::vector<std::string>{"2 Campaign"});
    EXPECT_EQ(host.engine().scenes().ActiveSceneName(), "2 Campaign");
    // Here fader is already the one built by the load, not the one that started the fade-out.
    fader->FadeIn();
    host.StepFrames(40);
    EXPECT_FALSE(fader->TransitionInProgress());
}

} // namespace
