// The safe frame on window shapes and resizes (with the overlay's menu kept in its corner), the
// transition's per-frame steps, the jingle skipped and played to its end.
#include "engine/anim/animator.hpp"
#include "engine/audio/audio_source.hpp"
#include "engine/audio/audio_system.hpp"
#include "engine/core/transform.hpp"
#include "engine/input/input.hpp"
#include "engine/platform/platform_info.hpp"
#include "engine/platform/sdl/sdl_backend.hpp"
#include "engine/platform/sdl/sdl_event_injector.hpp"
#include "engine/platform/sdl/sdl_render_device.hpp"
#include "engine/platform/standard_subsystems.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "engine/render/text_mesh.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/ui_image.hpp"
#include "portal/shell/animation/jingle.hpp"
#include "portal/shell/animation/transition.hpp"
#include "portal/shell/animation/transition_event.hpp"
#include "portal/shell/portal_shell_components.hpp"
#include "portal/shell/safe_frame/anchor_to_safe_frame.hpp"
#include "portal/shell/safe_frame/local_scale_to_safe_frame_ratio.hpp"
#include "portal/shell/safe_frame/safe_frame.hpp"
#include "portal/shell/settings/settings.hpp"
#include "tests/portal_shell/shell_fixture.hpp"

#include <gtest/gtest.h>

namespace {

using namespace shell_test;
using Zelvor::SafeFrame::SafeFrame;

// Creates the directory first, so a run into a fresh output folder can save its picture. A
// directory that already exists is no error for create_directories.
std::string ShotPath(const std::string& name)
{
    std::filesystem::create_directories(SHOTS_DIR);
    return std::string(SHOTS_DIR) + "/" + name + ".png";
}

// Adds the game's content directory to a test configuration of the given window size. The result
// can still be changed before an engine is built from it, which is how the windowed tests turn
// headless off.
engine::EngineConfig Config(int width = 1280, int height = 720)
{
    engine::EngineConfig config = test_support::SizedConfig(width, height);
    config.contentDir = CHALICE_CONTENT_DIR;
    return config;
}

/// A scene with a camera of orthographic size 5 and the safe frame layout.
void SafeFrameScene(engine::World& world)
{
    auto& camera = world.CreateObject("Main Camera");
    camera.SetTag("MainCamera");
    camera.AddComponent<engine::Camera>().orthographicSize = 5.0f;
    ASSERT_TRUE(Zelvor::AddSafeFrame(world));
}

// What the safe frame must report for one window shape, in world units for a camera that is 10
// units high. The letterbox flag means bands above and below the frame; otherwise the bands stand
// left and right. strip holds a band's length in x and its thickness in y, before the strip is
// turned.
struct StripCase
{
    const char* name;
    int width;
    int height;
    bool letterbox;
    float ratio;
    engine::Vec2 frame;
    engine::Vec2 strip;
    engine::Vec3 firstAt;
    float firstAngle;
};

// Checks the frame's own figures, then both strip transforms. Only the first strip's place is
// given in the case: the second must mirror it through the centre, so an x of 80/9 on one side
// means -80/9 on the other.
void ExpectStrips(const SafeFrame& frame, const StripCase& c)
{
    SCOPED_TRACE(c.name);
    EXPECT_EQ(frame.CameraIsWider(), c.letterbox);
    EXPECT_NEAR(frame.ScaleRatio, c.ratio, 1e-5f);
    EXPECT_NEAR(frame.FrameDimensions.x, c.frame.x, 1e-4f);
    EXPECT_NEAR(frame.FrameDimensions.y, c.frame.y, 1e-4f);
    EXPECT_NEAR(frame.StripDimensions.x, c.strip.x, 1e-4f);
    EXPECT_NEAR(frame.StripDimensions.y, c.strip.y, 1e-4f);
    // The two strips are indexed below, so a wrong count has to end this helper here. It ends the
    // helper only, not the test that called it.
    ASSERT_EQ(frame.strip.size(), 2u);
    const engine::Transform& first = frame.strip[0]->transform();
    const engine::Transform& second = frame.strip[1]->transform();
    EXPECT_NEAR(first.localPosition.x, c.firstAt.x, 1e-4f);
    EXPECT_NEAR(first.localPosition.y, c.firstAt.y, 1e-4f);
    EXPECT_NEAR(second.localPosition.x, -c.firstAt.x, 1e-4f);
    EXPECT_NEAR(second.localPosition.y, -c.firstAt.y, 1e-4f);
    EXPECT_FLOAT_EQ(first.localEulerAngles.z, c.firstAngle);
    // The second strip faces the first: 180 degrees against 0 for bands above and below, 90
    // against -90 for bands at the sides.
    EXPECT_FLOAT_EQ(second.localEulerAngles.z, c.letterbox ? 180.0f : 90.0f);
    EXPECT_NEAR(first.localScale.x, c.strip.x, 1e-4f);
    EXPECT_NEAR(first.localScale.y, c.strip.y, 1e-4f);
}

// At 4:3 a view 10 units high is 40/3 wide. A 16:9 frame of that width is 40/3 x 9/16 = 7.5 high,
// which leaves (10 - 7.5) / 2 = 1.25 for each band. The first strip's position is the frame's
// edge, 7.5 / 2 = 3.75, not the middle of the band. The ratio compares the frame with one 9 units
// high: 7.5 / 9 = 5/6.
const StripCase kTall{"tall 4:3",          800, 600, true, 5.0f / 6.0f, {40.0f / 3.0f, 7.5f}, {40.0f / 3.0f, 1.25f},
                      {0.0f, 3.75f, 0.0f}, 0.0f};
// At 2:1 the view is 20 x 10 and the frame keeps the full height, so it is 160/9 wide. Each side
// band is (20 - 160/9) / 2 = 10/9 thick. The strip is 10 long and turned by -90 degrees, and it
// sits on the frame's edge at 80/9. The ratio is 10 / 9.
const StripCase kWide{"wide 2:1",
                      1000,
                      500,
                      false,
                      10.0f / 9.0f,
                      {160.0f / 9.0f, 10.0f},
                      {10.0f, 10.0f / 9.0f},
                      {80.0f / 9.0f, 0.0f, 0.0f},
                      -90.0f};
// A window of exactly 16:9 counts as the side-band case, not as letterbox. The strips are still
// there and still placed on the frame's edges, but their thickness is 0.
const StripCase kExact{
    "exact 16:9", 1280, 720, false, 10.0f / 9.0f, {160.0f / 9.0f, 10.0f}, {10.0f, 0.0f}, {80.0f / 9.0f, 0.0f, 0.0f},
    -90.0f};
const StripCase kPhone{"phone portrait", 540, 960, true, 0.0f, {}, {}, {}, 0.0f};

// Builds a separate game for each shape, so the layout is worked out from the start each time and
// owes nothing to the resize path.
TEST(SafeFrame, StripsCoverTheBandsOfTallWideAndExactWindows)
{
    for (const StripCase& c : {kTall, kWide, kExact})
    {
        // SafeFrame::SI outlives a game. Clearing it before each round keeps the new scene's frame
        // from meeting the one of the round before.
        ResetShellState();
        test_support::HeadlessGame game(Config(c.width, c.height));
        game.scenes().Register("Frame", SafeFrameScene);
        game.scenes().LoadNow(0);
        game.StepFrames(2);
        ExpectStrips(*SafeFrame::SI, c);
        // The exact shape has no visible band, so pictures are saved for the tall and wide shapes
        // only.
        if (c.width != 1280)
        {
            EXPECT_TRUE(game.SaveFrame(ShotPath(std::string("safe_frame_") + (c.letterbox ? "tall" : "wide"))));
        }
    }
    ResetShellState();
}

TEST(SafeFrame, AWindowResizedOrTurnedIsFollowedWithinOneFrame)
{
    ResetShellState();
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    engine::EngineConfig config = Config(1000, 500);
    config.headless = false;
    engine::Engine engine(config);
    engine::StandardSubsystems subsystems;
    ASSERT_TRUE(engine::AddStandardSubsystems(engine, {}, subsystems));
    engine.scenes().Register("Frame", SafeFrameScene);
    engine.scenes().LoadNow(0);
    engine.Step(1.0f / 60.0f);
    ExpectStrips(*SafeFrame::SI, kWide);
    auto* backend = dynamic_cast<engine::SdlBackend*>(subsystems.backend);
    ASSERT_NE(backend, nullptr);
    ASSERT_TRUE(engine::SdlEventInjector::ResizeWindow(backend->WindowId(), 800, 600));
    engine.Step(1.0f / 60.0f);
    ExpectStrips(*SafeFrame::SI, kTall);
    ResetShellState();
}

// Covers two ways the frame could be applied twice: an object rescaled again when it is switched
// back on, and a second safe frame in the same world.
TEST(SafeFrame, ScaledObjectsFollowTheRatioWithoutCompoundingAndASecondFrameRemovesItself)
{
    ResetShellState();
    test_support::HeadlessGame game(Config(1000, 500));
    game.scenes().Register("Frame", [](engine::World& world) {
        SafeFrameScene(world);
        ASSERT_TRUE(Zelvor::AddSafeFrame(world)); // a copy, as a later scene would bring
        auto& badge = world.CreateObject("Badge");
        badge.transform().localScale = {2.0f, 2.0f, 1.0f};
        auto& scale = badge.AddComponent<Zelvor::SafeFrame::LocalScaleToSafeFrameRatio>();
        scale.initialRescale = Zelvor::SafeFrame::InitialRescale::WhenCreated;
    });
    game.scenes().LoadNow(0);
    game.StepFrames(2);
    // After two frames one SafeFrame is left, and two sprite renderers, which are its two strips.
    // A copy that removed its component but left its strips behind would raise the second count.
    EXPECT_EQ(game.world().FindObjectsOfType<SafeFrame>(true).size(), 1u);
    EXPECT_EQ(game.world().FindObjectsOfType<engine::SpriteRenderer>(true).size(), 2u);
    engine::GameObject* badge = game.world().Find("Badge");
    const float r = 10.0f / 9.0f;
    // At 2:1 the ratio is 10/9, so the scale of 2 becomes about 2.222. The z scale follows as
    // well, from 1 to about 1.111.
    EXPECT_NEAR(badge->transform().localScale.x, 2.0f * r, 1e-5f);
    EXPECT_NEAR(badge->transform().localScale.z, r, 1e-5f);
    // Switching the badge off and on gives the component a chance to scale from the already scaled
    // value. That would show as 2 x 10/9 x 10/9, about 2.469, instead of 2.222. The 16 frames
    // afterwards leave time for any later rescale to show.
    badge->SetActive(false);
    badge->SetActive(true);
    game.StepFrames(16);
    EXPECT_NEAR(badge->transform().localScale.x, 2.0f * r, 1e-5f);
    ResetShellState();
}

// A window shape and, if wanted, a second shape to resize to. A resizedWidth of 0 means the window
// keeps its first shape, and the three cases that give no second shape rely on that default.
struct MenuCase
{
    const char* name;
    int width;
    int height;
    int resizedWidth = 0; // a window resized to this shape after its first frame
    int resizedHeight = 0;
};

/// The menu's expected screen rectangle: the 16:9 frame fitted into the window, the menu's designed
/// 1920 x 1080 layout (640 x 104, 28 and 24 in from the top right corner) scaled to the frame.
engine::Rect ExpectedMenu(float width, float height)
{
    // The smaller of the window's width and the width that 16:9 allows for its height. For 800 x
    // 900 that is min(800, 1600) = 800, so left is 0, top is (900 - 450) / 2 = 225 and s is 800 /
    // 1920, about 0.417. The menu is then expected at about (521.7, 235) with a size of 266.7 x
    // 43.3.
    const float frameWidth = std::min(width, height * 16.0f / 9.0f);
    const float left = (width - frameWidth) / 2.0f;
    const float top = (height - frameWidth * 9.0f / 16.0f) / 2.0f;
    const float s = frameWidth / 1920.0f;
    return {left + frameWidth - (28.0f + 640.0f) * s, top + 24.0f * s, 640.0f * s, 104.0f * s};
}

TEST(SafeFrame, TheOverlaysMenuStaysInTheFramesCornerAtTheFramesScaleAndAnswersThere)
{
    const MenuCase cases[] = {
        {"tall", 800, 900},
        {"wide", 1600, 600},
        {"exact", 1280, 720},
        {"exact resized to tall", 1280, 720, 800, 900},
        {"tall resized to wide", 800, 900, 1600, 600},
    };
    ::setenv("SDL_VIDEODRIVER", "dummy", 1);
    for (const MenuCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        ResetShellState();
        engine::EngineConfig config = Config(c.width, c.height);
        config.headless = false;
        engine::Engine engine(config);
        engine::StandardSubsystems subsystems;
        ASSERT_TRUE(engine::AddStandardSubsystems(engine, {}, subsystems));
        engine.scenes().Register("Home", [](engine::World& world) {
            auto& camera = world.CreateObject("Main Camera");
            camera.SetTag("MainCamera");
            camera.AddComponent<engine::Camera>().orthographicSize = 4.5f;
            ASSERT_TRUE(Zelvor::AddSafeFrame(world));
            ASSERT_TRUE(Zelvor::AddSettingsOverlay(world));
        });
        engine.scenes().LoadNow(0);
        engine.Step(1.0f / 60.0f);
        engine.Step(1.0f / 60.0f);
        float width = static_cast<float>(c.width);
        float height = static_cast<float>(c.height);
        if (c.resizedWidth != 0)
        {
            auto* backend = dynamic_cast<engine::SdlBackend*>(subsystems.backend);
            ASSERT_NE(backend, nullptr);
            ASSERT_TRUE(engine::SdlEventInjector::ResizeWindow(backend->WindowId(), c.resizedWidth, c.resizedHeight));
            engine.Step(1.0f / 60.0f);
            width = static_cast<float>(c.resizedWidth);
            height = static_cast<float>(c.resizedHeight);
        }
        Zelvor::Settings::Settings* overlay = Zelvor::Settings::Settings::instance.Get();
        ASSERT_NE(overlay, nullptr);
        engine::GameObject* menu = overlay->gameObject().FindChild("Menu");
        ASSERT_NE(menu, nullptr);
        const engine::Rect shown = engine::RectTransform::Of(*menu).ScreenRect();
        const engine::Rect expected = ExpectedMenu(width, height);
        EXPECT_NEAR(shown.x, expected.x, 0.5f);
        EXPECT_NEAR(shown.y, expected.y, 0.5f);
        EXPECT_NEAR(shown.width, expected.width, 0.5f);
        EXPECT_NEAR(shown.height, expected.height, 0.5f);

        // The button answers where it is drawn.
        overlay->statusButtons = Zelvor::Settings::StatusButtons::ENABLED;
        const engine::Rect button = engine::RectTransform::Of(*menu->FindChild("Button")).ScreenRect();
        const int x = static_cast<int>(button.x + button.width / 2.0f);
        const int y = static_cast<int>(button.y + button.height / 2.0f);
        engine::SdlEventInjector::MouseButton(x, y, true);
        engine.Step(1.0f / 60.0f);
        engine::SdlEventInjector::MouseButton(x, y, false);
        engine.Step(1.0f / 60.0f);
        EXPECT_EQ(overlay->statusMenu, Zelvor::Settings::StatusMenu::OPENED);
    }
    ResetShellState();
}

// A canvas that keeps to its reference frame has placed the object in the frame already; following
// the frame once more would shrink and shift it twice.
TEST(SafeFrame, AnAnchoredObjectUnderACanvasFittingItsFrameKeepsItsDesign)
{
    ResetShellState();
    // A window of 800 x 900 is much taller than 16:9, so a second fitting would clearly change
    // both the size and the place of the menu.
    test_support::HeadlessGame game(Config(800, 900));
    engine::GameObject* menu = nullptr;
    game.scenes().Register("Home", [&menu](engine::World& world) {
        auto& camera = world.CreateObject("Main Camera");
        camera.SetTag("MainCamera");
        camera.AddComponent<engine::Camera>().orthographicSize = 4.5f;
        ASSERT_TRUE(Zelvor::AddSafeFrame(world));
        auto& canvasObject = world.CreateObject("Canvas");
        canvasObject.AddComponent<engine::Canvas>().fitReferenceFrame = true;
        menu = &world.CreateObject("Menu", &canvasObject);
        // The same design that ExpectedMenu assumes: 640 x 104, set 28 and 24 in from the top
        // right corner. If one of the two changes, the other has to follow.
        engine::RectTransform::Of(*menu).Set({1, 1}, {1, 1}, {1, 1}, {-28, -24}, {640, 104});
        menu->AddComponent<Zelvor::SafeFrame::AnchorToSafeFrame>();
    });
    game.scenes().LoadNow(0);
    game.StepFrames(2);
    // The pointer is filled in while the scene is being built, so this also shows that the builder
    // ran.
    ASSERT_NE(menu, nullptr);
    const engine::Rect shown = engine::RectTransform::Of(*menu).ScreenRect();
    const engine::Rect expected = ExpectedMenu(800.0f, 900.0f);
    EXPECT_NEAR(shown.x, expected.x, 0.5f);
    EXPECT_NEAR(shown.y, expected.y, 0.5f);
    EXPECT_NEAR(shown.width, expected.width, 0.5f);
    EXPECT_NEAR(shown.height, expected.height, 0.5f);
    ResetShellState();
}

// Listens for both completion events and notes each with the world time at which it arrived, so a
// test can check their order, their number and their delay. Type 0 is the end of a fade in, 1 the
// end of a fade out.
struct TransitionHeard : engine::Component
{
    std::vector<std::pair<int, double>> heard; // type, time
    void In(const Zelvor::Animation::Events::TransitionEvent::Response&) { heard.push_back({0, world().time().time}); }
    void Out(const Zelvor::Animation::Events::TransitionEvent::Response&) { heard.push_back({1, world().time().time}); }
};

// Runs one fade in and one delayed fade out, counts the frames each needs and checks when its
// event arrives.
TEST(Transition, FadesReachTheirTargetsOnFrames19And33AndAnnounceATenthLater)
{
    using Zelvor::Animation::Transition;
    using Zelvor::Animation::Events::TransitionEvent;
    ResetShellState();
    test_support::HeadlessGame game;
    engine::LogCapture log;
    // Has to run before any Transition is created, because it checks what Instance gives when
    // there is none: null and an error in the log. The capture is set up first so that it sees
    // that message.
    EXPECT_EQ(TransitionEvent::Instance(), nullptr);
    EXPECT_TRUE(log.Contains(engine::LogLevel::Error, "Transition object is not exist!"));
    auto& root = game.world().CreateObject("Transition");
    root.AddComponent<engine::Canvas>();
    auto& image = game.world().CreateObject("Overlay", &root);
    engine::RectTransform::Of(image).Stretch();
    image.AddComponent<engine::UiImage>();
    auto& transition = root.AddComponent<Transition>();
    auto& heard = game.world().CreateObject("Heard").AddComponent<TransitionHeard>();
    TransitionEvent::AddEventListener(TransitionEvent::Type::FADE_IN_COMPLETE, heard, &TransitionHeard::In);
    TransitionEvent::AddEventListener(TransitionEvent::Type::FADE_OUT_COMPLETE, heard, &TransitionHeard::Out);
    // The test never assigns the overlay; Transition has found the image on the child object by
    // itself. It starts fully clear.
    EXPECT_EQ(transition.overlay->color.a, 0.0f);

    // Steps one frame at a time until the fade no longer reports progress, and returns the frames
    // taken. At least one frame is stepped, because progress may not be set yet right after Fade.
    // A fade that never ends stops at 101 frames, which fails the comparison instead of hanging
    // the test.
    auto framesToTarget = [&] {
        int frames = 0;
        while (transition.progress || frames == 0)
        {
            game.StepFrames(1);
            ++frames;
            if (frames > 100) break;
        }
        return frames;
    };
    transition.Fade(Transition::Type::FADE_IN, false);
    EXPECT_EQ(framesToTarget(), 19);
    EXPECT_EQ(transition.overlay->color.a, 1.0f);
    const double blackAt = game.time().time;
    // 0.2 seconds is longer than the expected delay of 0.1, so the event must have come by now,
    // and exactly once.
    game.StepSeconds(0.2);
    ASSERT_EQ(heard.heard.size(), 1u);
    EXPECT_EQ(heard.heard[0].first, 0);
    // The event can fall due between two frames and is then heard on the next one, so the
    // tolerance is one frame at 60 per second plus a little for rounding.
    EXPECT_NEAR(heard.heard[0].second - blackAt, 0.1, 1.0 / 60.0 + 1e-6);

    transition.Fade(Transition::Type::FADE_OUT, true);
    EXPECT_EQ(transition.overlay->color.a, 1.0f); // opaque at once
    // With true as the second argument the overlay stays opaque before it starts to clear. At 0.45
    // seconds it must still be fully black.
    game.StepSeconds(0.45);
    EXPECT_EQ(transition.overlay->color.a, 1.0f);
    // Waits for the fade proper to begin, so that the 33 frames counted next leave out the opaque
    // pause before it.
    ASSERT_TRUE(game.StepUntil([&] { return transition.progress; }, 10));
    const int outFrames = framesToTarget();
    EXPECT_EQ(outFrames, 33);
    EXPECT_EQ(transition.overlay->color.a, 0.0f);
    const double clearAt = game.time().time;
    game.StepSeconds(0.2);
    ASSERT_EQ(heard.heard.size(), 2u);
    EXPECT_EQ(heard.heard[1].first, 1);
    EXPECT_NEAR(heard.heard[1].second - clearAt, 0.1, 1.0 / 60.0 + 1e-6);
}

// A game with the jingle in scene 0 and an empty Home in scene 1. The game member is built before
// the constructor's body runs, so the shell state is cleared with the engine already there but
// before the first scene loads.
struct JingleGame
{
    explicit JingleGame(Zelvor::Animation::Jingle::Playback playback)
    {
        ResetShellState();
        game.scenes().Register("0 Startup", [playback](engine::World& world) {
            auto& camera = world.CreateObject("Main Camera");
            camera.SetTag("MainCamera");
            camera.AddComponent<engine::Camera>().orthographicSize = 4.5f;
            ASSERT_TRUE(Zelvor::AddJingle(world));
            // Set while the scene is being built, so the jingle has its playback mode before the
            // first frame is stepped.
            world.FindObjectOfType<Zelvor::Animation::Jingle>()->playback = playback;
        });
        game.scenes().Register("1 Home", [](engine::World&) {});
        game.scenes().LoadNow(0);
    }
    ~JingleGame() { ResetShellState(); }
    bool InHome() { return game.scenes().ActiveSceneIndex() == 1; }
    test_support::HeadlessGame game{Config()};
};

// Follows one full run. Nothing plays yet at 0.05 seconds; at 1.05 both animation and sound are
// running; at 4.75 the jingle is still on screen; Home follows at about 4.95.
TEST(Jingle, PlaysItsAnimationAndSoundToTheEndThenLoadsHome)
{
    JingleGame j(Zelvor::Animation::Jingle::Playback::DEFAULT);
    auto* jingle = j.game.world().FindObjectOfType<Zelvor::Animation::Jingle>();
    j.game.StepSeconds(0.05);
    EXPECT_FALSE(jingle->animator->IsInState("Jingle"));
    j.game.StepSeconds(1.0);
    EXPECT_TRUE(jingle->animator->IsInState("Jingle"));
    EXPECT_TRUE(jingle->audioSource->IsPlaying());
    EXPECT_TRUE(j.game.SaveFrame(ShotPath("jingle")));
    j.game.StepSeconds(3.7);
    EXPECT_FALSE(j.InHome());
    ASSERT_TRUE(j.game.StepUntil([&] { return j.InHome(); }, 30));
    // 0.1 + 4.85 is 4.95 seconds, and the tolerance of 0.05 is three frames at 60 per second.
    EXPECT_NEAR(j.game.time().time, 0.1 + 4.85, 0.05);
}

TEST(Jingle, NamesTheGameUnderTheMedallionAndFadesTheNameWithIt)
{
    JingleGame j(Zelvor::Animation::Jingle::Playback::DEFAULT);
    engine::GameObject* logo = j.game.world().Find("Logo");
    engine::GameObject* name = j.game.world().Find("Name");
    ASSERT_NE(logo, nullptr);
    ASSERT_NE(name, nullptr);
    auto* text = name->GetComponent<engine::TextMesh>();
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->text, "Kalich");
    // From the first frame to the fade at the end, never brighter or dimmer than the medallion.
    for (const double at : {0.2, 1.5, 4.7})
    {
        SCOPED_TRACE(at);
        j.game.StepSeconds(at - j.game.time().time);
        EXPECT_FLOAT_EQ(text->color.a, logo->GetComponent<engine::SpriteRenderer>()->color.a);
    }
}

// Each way of skipping gets a fresh game, numbered 0 for the pointer, 1 for the space key and 2
// for a touch. The number is traced so that a failure names the way.
TEST(Jingle, AClickAKeyOrATapSkipsItAtOnce)
{
    for (int way = 0; way < 3; ++way)
    {
        SCOPED_TRACE(way);
        // The touch is tried as on a phone. The override is set before the game is built, so the
        // whole run sees that platform.
        if (way == 2) engine::PlatformInfo::OverrideKind(engine::PlatformKind::Phone);
        JingleGame j(Zelvor::Animation::Jingle::Playback::DEFAULT);
        j.game.StepSeconds(0.5);
        auto* jingle = j.game.world().FindObjectOfType<Zelvor::Animation::Jingle>();
        // Without sound already playing, the count of zero voices after the skip would prove
        // nothing.
        ASSERT_TRUE(jingle->audioSource->IsPlaying());
        auto* input = engine::Input::Current();
        if (way == 0) input->QueuePointerDown({640, 360});
        if (way == 1) input->QueueKey(engine::Key::Space, true);
        if (way == 2) input->QueueTouch(0, {640, 360}, engine::TouchPhase::Began);
        j.game.StepFrames(1); // the skip and the load of Home in the same frame
        EXPECT_TRUE(j.InHome());
        // The skip must also silence the jingle, or its sound would run on in Home.
        EXPECT_EQ(engine::AudioSystem::Current()->SoundingVoices(), 0);
        engine::PlatformInfo::ClearOverride();
    }
}

// The design tool skips the jingle in DEFAULT mode but not in ALWAYS mode. Each game lives in a
// block of its own, so it is gone and the shell state is cleared before the next one starts.
TEST(Jingle, DisabledOrInTheDesignToolItLoadsHomeWithoutPlaying)
{
    {
        JingleGame j(Zelvor::Animation::Jingle::Playback::DISABLED);
        j.game.StepFrames(2);
        EXPECT_TRUE(j.InHome());
    }
    engine::PlatformInfo::OverrideKind(engine::PlatformKind::DesignTool);
    {
        JingleGame j(Zelvor::Animation::Jingle::Playback::DEFAULT);
        j.game.StepFrames(2);
        EXPECT_TRUE(j.InHome());
    }
    {
        JingleGame j(Zelvor::Animation::Jingle::Playback::ALWAYS);
        j.game.StepSeconds(0.5);
        // Still in Startup after half a second, where the two skipping cases had reached Home
        // within two frames.
        EXPECT_FALSE(j.InHome());
    }
    engine::PlatformInfo::ClearOverride();
}

} // namespace
