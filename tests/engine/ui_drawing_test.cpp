#include "engine/core/engine.hpp"
#include "engine/platform/sdl/sdl_render_device.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/renderer.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "engine/render/text_mesh.hpp"
#include "engine/scene/object_builder.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/canvas_group.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/ui_button.hpp"
#include "engine/ui/ui_image.hpp"
#include "engine/ui/ui_input_field.hpp"
#include "engine/ui/ui_text.hpp"
#include "tests/support/headless_engine.hpp"
#include "tests/support/pixels.hpp"
#include "tests/support/temp_dir.hpp"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

using namespace engine;
using test_support::ColorText;
using test_support::HeadlessEngine;
using test_support::NearColor;
using test_support::PixelOf;

namespace {

// The bounding box of pixels that differ from the background inside an area.
struct Ink
{
    // The starting values lie beyond any pixel on the wrong side, so the first match replaces all
    // four edges. While count is 0 the edges mean nothing, which is why Width and Height test it
    // first.
    int left = 1 << 30;
    int right = -1;
    int top = 1 << 30;
    int bottom = -1;
    int count = 0;
    // Both edges are inside the box, hence the + 1: columns 150 to 249 are 100 wide.
    int Width() const { return count ? right - left + 1 : 0; }
    int Height() const { return count ? bottom - top + 1 : 0; }
};

// Scans the whole image and grows the box around each pixel the predicate accepts. Ink holds only
// numbers, so a temporary image such as Frame() can be passed straight in.
template <class Pred> Ink FindInk(const Image& image, Pred&& isInk)
{
    Ink ink;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            if (isInk(PixelOf(image, x, y)))
            {
                ink.left = std::min(ink.left, x);
                ink.right = std::max(ink.right, x);
                ink.top = std::min(ink.top, y);
                ink.bottom = std::max(ink.bottom, y);
                ++ink.count;
            }
    return ink;
}

constexpr Color32 kBlack{0, 0, 0, 255};

// Each test gets a fresh engine with one tagged camera on a black background and one canvas. Place
// and Label add objects to that canvas, and Frame draws whatever the world holds at that moment.
class UiDrawing : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        device = SdlRenderDevice::CreateHeadless(960, 540);
        // A failed ASSERT in SetUp also keeps the test body from running, so nothing below uses a
        // null device.
        ASSERT_NE(device, nullptr);
        renderer = &engine.engine().AddSubsystem<Renderer>(*device);
        GameObject& cameraObject = engine.world().CreateObject("Main Camera");
        cameraObject.SetTag("MainCamera");
        Camera& camera = cameraObject.AddComponent<Camera>();
        camera.orthographicSize = 4.5f;
        camera.backgroundColor = Colors::Black;
        canvasObject = &engine.world().CreateObject("Canvas");
        canvas = &canvasObject->AddComponent<Canvas>();
    }

    // Renders without stepping the engine: no game time passes between two calls, so a test can
    // change one field, call this again and blame the difference on that field.
    Image Frame()
    {
        renderer->Render(engine.world());
        return device->ReadPixels();
    }

    // A UI object centred at `centre` (reference pixels from the top-left) of the given size.
    GameObject& Place(const char* name, Vec2 centre, Vec2 size, GameObject* parent = nullptr)
    {
        GameObject& object = engine.world().CreateObject(name, parent ? parent : canvasObject);
        // The anchors sit at the parent's top-left corner and y grows upwards, so the distance
        // down from the top is negated: a centre of {400, 540} becomes the position {400, -540}.
        // The middle pivot makes that position the object's centre.
        RectTransform::Of(object).Set({0, 1}, {0, 1}, {0.5f, 0.5f}, {centre.x, -centre.y}, size);
        return object;
    }

    UiText& Label(const char* name, const std::string& text, Vec2 centre, Vec2 size, float fontSize = 60.0f)
    {
        UiText& label = Place(name, centre, size).AddComponent<UiText>(text);
        label.fontSize = fontSize;
        label.raycastTarget = false;
        return label;
    }

    // Declared before engine and so destroyed after it: the renderer, a subsystem of the engine,
    // was handed a reference to this device.
    std::unique_ptr<SdlRenderDevice> device;
    // The engine is built as a member, before SetUp runs, so its configuration comes from a lambda
    // called on the spot. The size must match the device created in SetUp.
    HeadlessEngine engine{[] {
        EngineConfig config;
        config.width = 960;
        config.height = 540;
        return config;
    }()};
    // These three point at objects the engine and its world own; SetUp fills them in and nothing
    // here frees them.
    Renderer* renderer = nullptr;
    GameObject* canvasObject = nullptr;
    Canvas* canvas = nullptr;
};

TEST_F(UiDrawing, CanvasGroupAlphaMultipliesEverythingBelowIt)
{
    // The reference 1920 x 1080 canvas is drawn at half scale on this 960 x 540 output.
    GameObject& panel = Place("Panel", {960, 540}, {1920, 1080});
    CanvasGroup& group = panel.AddComponent<CanvasGroup>();
    Place("Left", {400, 540}, {200, 200}, &panel).AddComponent<UiImage>();
    // The panel covers the whole canvas, so its children's positions are canvas positions too:
    // {1400, 540} is output pixel 700, 270.
    GameObject& inner = Place("Inner", {1400, 540}, {200, 200}, &panel);
    inner.AddComponent<UiImage>();

    Image frame = Frame();
    EXPECT_TRUE(NearColor(PixelOf(frame, 200, 270), {255, 255, 255, 255})) << ColorText(PixelOf(frame, 200, 270));
    EXPECT_TRUE(NearColor(PixelOf(frame, 100, 270), kBlack)); // outside the images (x 150..250)

    group.alpha = 0.5f;
    inner.AddComponent<CanvasGroup>().alpha = 0.5f;
    frame = Frame();
    EXPECT_TRUE(NearColor(PixelOf(frame, 200, 270), {128, 128, 128, 255})) << ColorText(PixelOf(frame, 200, 270));
    // Nested groups multiply: 255 x 0.5 x 0.5 is about 64, while the left image sits under one
    // group only and gets 128.
    EXPECT_TRUE(NearColor(PixelOf(frame, 700, 270), {64, 64, 64, 255})) << ColorText(PixelOf(frame, 700, 270));

    // The image's own alpha multiplies in too; a group at 0 draws nothing.
    inner.GetComponent<UiImage>()->color.a = 0.5f;
    frame = Frame();
    // A third factor of 0.5 gives 255 x 0.125, about 32.
    EXPECT_TRUE(NearColor(PixelOf(frame, 700, 270), {32, 32, 32, 255})) << ColorText(PixelOf(frame, 700, 270));
    group.alpha = 0.0f;
    frame = Frame();
    EXPECT_TRUE(NearColor(PixelOf(frame, 200, 270), kBlack));
    // The count shows that the hidden graphics were left out of the frame, which black pixels
    // alone would not tell from drawing them fully transparent.
    EXPECT_EQ(renderer->LastFrame().uiGraphics, 0);
}

TEST_F(UiDrawing, UiIsDrawnOverTheWorldAndInCanvasOrder)
{
    GameObject& sprite = engine.world().CreateObject("Sprite");
    sprite.AddComponent<SpriteRenderer>(Sprite::Create(std::make_shared<Texture>(480, 480, Color32{255, 0, 0, 255})))
        .sortingOrder = 1000;
    UiImage& image = Place("Blue", {960, 540}, {200, 200}).AddComponent<UiImage>();
    image.color = {0, 0, 1, 1};
    Image frame = Frame();
    EXPECT_TRUE(NearColor(PixelOf(frame, 480, 270), {0, 0, 255, 255})) << ColorText(PixelOf(frame, 480, 270));
    // The blue square covers 430..530 by 220..320 on the output, so y 150 is above it and shows
    // the sprite. The sprite's order of 1000 does not lift it over the UI.
    EXPECT_TRUE(NearColor(PixelOf(frame, 480, 150), {255, 0, 0, 255})) << ColorText(PixelOf(frame, 480, 150));

    GameObject& lower = engine.world().CreateObject("Lower");
    Canvas& lowerCanvas = lower.AddComponent<Canvas>();
    lowerCanvas.sortingOrder = -1;
    GameObject& green = engine.world().CreateObject("Green", &lower);
    RectTransform::Of(green).Stretch();
    green.AddComponent<UiImage>().color = {0, 1, 0, 1};
    frame = Frame();
    EXPECT_TRUE(NearColor(PixelOf(frame, 480, 270), {0, 0, 255, 255}));
    EXPECT_TRUE(NearColor(PixelOf(frame, 100, 100), {0, 255, 0, 255}));
    // Only the order changes: from below the fixture's canvas to above it, so green now hides the
    // blue square.
    lowerCanvas.sortingOrder = 1;
    EXPECT_TRUE(NearColor(PixelOf(Frame(), 480, 270), {0, 255, 0, 255}));
}

TEST_F(UiDrawing, ColourMarkupColoursTheTextAndIsNeverDrawn)
{
    UiText& label = Label("Label", "<color=red>HH</color>", {960, 540}, {1600, 200});
    label.horizontalAlignment = HorizontalAlignment::Left;
    const auto red = [](Color32 c) { return c.r > 150 && c.g < 60 && c.b < 60; };
    const auto anyInk = [](Color32 c) { return c.r > 60 || c.g > 60 || c.b > 60; };
    Image frame = Frame();
    const Ink coloured = FindInk(frame, red);
    EXPECT_GT(coloured.count, 40);
    // Equal widths mean there is no ink to the left or right of the red letters, where a drawn tag
    // would show.
    EXPECT_EQ(FindInk(frame, anyInk).Width(), coloured.Width());

    label.text = "HH";
    const Ink plain = FindInk(Frame(), anyInk);
    EXPECT_NEAR(plain.Width(), coloured.Width(), 1);
    // Without the tag the letters are still ink, but their green and blue are too high for the red
    // test.
    EXPECT_EQ(FindInk(Frame(), red).count, 0);

    // A malformed tag is drawn as it was written: much wider.
    label.text = "<color=nope>HH";
    // All 14 characters are now drawn in place of two, so three times the width is a cautious
    // limit.
    EXPECT_GT(FindInk(Frame(), anyInk).Width(), plain.Width() * 3);

    // With markup switched off, even a good tag is text.
    label.text = "<color=red>HH</color>";
    label.richText = false;
    EXPECT_GT(FindInk(Frame(), anyInk).Width(), plain.Width() * 3);
}

TEST_F(UiDrawing, TextAlignsAndWrapsInsideItsRectangle)
{
    // Rectangle from x 560 to 1360 reference pixels: 280..680 on this output.
    UiText& label = Label("Label", "Ahoj", {960, 540}, {800, 400});
    const auto ink = [](Color32 c) { return c.r > 100; };
    label.horizontalAlignment = HorizontalAlignment::Left;
    label.verticalAlignment = VerticalAlignment::Top;
    Ink left = FindInk(Frame(), ink);
    EXPECT_NEAR(left.left, 281, 4);
    // Glyphs need not touch the top or bottom of their line, so the vertical checks allow more
    // slack than the horizontal ones.
    EXPECT_NEAR(left.top, 170, 12); // the rectangle's top is at 170

    label.horizontalAlignment = HorizontalAlignment::Right;
    label.verticalAlignment = VerticalAlignment::Bottom;
    Ink right = FindInk(Frame(), ink);
    EXPECT_NEAR(right.right, 679, 4);
    EXPECT_NEAR(right.bottom, 370, 12);
    // Alignment may move the text but not change its size.
    EXPECT_EQ(right.Width(), left.Width());

    label.horizontalAlignment = HorizontalAlignment::Center;
    label.verticalAlignment = VerticalAlignment::Middle;
    Ink centre = FindInk(Frame(), ink);
    EXPECT_NEAR((centre.left + centre.right) / 2.0, 480.0, 3.0);
    EXPECT_NEAR((centre.top + centre.bottom) / 2.0, 270.0, 8.0);

    // Long text breaks into lines within the width; without wrapping it runs on in one line.
    label.text = "Uživatele se nepodařilo přihlásit. Zkontroluj přezdívku a heslo.";
    Ink wrapped = FindInk(Frame(), ink);
    EXPECT_LE(wrapped.Width(), 400);
    // centre holds the one-line "Ahoj", whose h reaches up and j reaches down, so its height
    // serves as the measure of a single line here and below.
    EXPECT_GT(wrapped.Height(), 2 * centre.Height());
    label.wrap = false;
    Ink oneLine = FindInk(Frame(), ink);
    EXPECT_GT(oneLine.Width(), 400);
    EXPECT_LT(oneLine.Height(), 2 * centre.Height());

    // Explicit line breaks always break.
    label.text = "A\nB\nC";
    // wrap is still off, so these lines can only come from the line breaks in the text.
    EXPECT_GT(FindInk(Frame(), ink).Height(), 2 * centre.Height());
}

TEST_F(UiDrawing, AnOutlineRingsTheGlyphsInItsColourAndKeepsTheirFill)
{
    // White text on black; the outline is red, so each colour shows whose pixel it is.
    UiText& label = Label("Label", "<color=#00ff00>H</color>H", {960, 540}, {1600, 200}, 80.0f);
    TextMesh& world = engine.world().CreateObject("World").AddComponent<TextMesh>("H");
    world.fontSize = 0.8f;
    world.transform().SetPosition({0.0f, 3.0f, 0.0f});
    const auto red = [](Color32 c) { return c.r > 150 && c.g < 60 && c.b < 60; };
    const auto fill = [](Color32 c) { return c.g > 200; }; // white and the markup's green
    const auto green = [](Color32 c) { return c.g > 200 && c.r < 60; };
    const Ink bare = FindInk(Frame(), fill);
    EXPECT_EQ(FindInk(Frame(), red).count, 0) << "no outline while its width is 0";

    struct Case
    {
        const char* what;
        float width; // canvas units (world units for the world text), drawn at half scale here
        int atLeast; // pixels of ring beyond the fill on each side
    };
    for (const Case& c : {Case{"wide", 6.0f, 2}, Case{"thinner than a pixel", 0.2f, 1}})
    {
        SCOPED_TRACE(c.what);
        label.outlineWidth = c.width;
        label.outlineColor = {1.0f, 0.0f, 0.0f, 1.0f};
        world.outlineWidth = c.width / 120.0f;
        world.outlineColor = {1.0f, 0.0f, 0.0f, 1.0f};
        const Image frame = Frame();
        const Ink ring = FindInk(frame, red);
        const Ink filled = FindInk(frame, fill);
        EXPECT_GT(ring.count, filled.count / 4);
        EXPECT_LE(ring.left, filled.left - c.atLeast);
        EXPECT_GE(ring.right, filled.right + c.atLeast);
        EXPECT_LE(ring.top, filled.top - c.atLeast);
        EXPECT_GE(ring.bottom, filled.bottom + c.atLeast);
        // The fill is drawn over the ring, markup colour and all.
        EXPECT_NEAR(filled.count, bare.count, bare.count / 10);
        EXPECT_GT(FindInk(frame, green).count, 20);
        // The world text's ring shows too, above the UI text (the top quarter of the output).
        int worldRing = 0;
        for (int y = 0; y < 135; ++y)
            for (int x = 0; x < 960; ++x)
                worldRing += red(PixelOf(frame, x, y)) ? 1 : 0;
        EXPECT_GT(worldRing, 10);
    }

    // The ring fades with the text.
    label.color.a = 0.0f;
    world.color.a = 0.0f;
    EXPECT_EQ(FindInk(Frame(), red).count, 0);
}

TEST_F(UiDrawing, ImagesKeepAspectOrTakeTheirNativeSize)
{
    auto picture = Sprite::Create(std::make_shared<Texture>(100, 50, Color32{255, 255, 255, 255}));
    UiImage& image = Place("Image", {960, 540}, {400, 400}).AddComponent<UiImage>(picture);
    const auto ink = [](Color32 c) { return c.r > 100; };
    Ink full = FindInk(Frame(), ink);
    EXPECT_NEAR(full.Width(), 200, 1);
    EXPECT_NEAR(full.Height(), 200, 1);

    image.preserveAspect = true;
    Ink kept = FindInk(Frame(), ink);
    EXPECT_NEAR(kept.Width(), 200, 1);
    // The 100 x 50 picture is twice as wide as high. Fitted into 400 x 400 it becomes 400 x 200,
    // or 200 x 100 on the output, and centring puts its top at 270 - 50 = 220.
    EXPECT_NEAR(kept.Height(), 100, 1);
    EXPECT_NEAR(kept.top, 220, 1);

    image.preserveAspect = false;
    // One texture pixel becomes one reference pixel, so the rectangle shrinks to 100 x 50 and the
    // output shows 50 x 25.
    image.SetNativeSize();
    EXPECT_EQ(image.rectTransform().sizeDelta(), Vec2(100, 50));
    Ink native = FindInk(Frame(), ink);
    EXPECT_NEAR(native.Width(), 50, 1);
    EXPECT_NEAR(native.Height(), 25, 1);
}

// A small scene of sprites and UI, saved for a person to look at when CHALICE_SCREENSHOT_DIR is set.
TEST_F(UiDrawing, SceneScreenshot)
{
    auto card = std::make_shared<Texture>(240, 336, Color32{230, 200, 150, 255});
    for (int y = 0; y < 336; ++y)
        for (int x = 0; x < 240; ++x)
        {
            // A frame 12 pixels wide, then a disc of radius 50 around (120, 250). The comparison
            // is strict: (150, 250) gives 900 and is painted, (120, 300) gives exactly 2500 and is
            // not.
            if (x < 12 || x >= 228 || y < 12 || y >= 324)
                card->SetPixel32(x, y, {120, 40, 30, 255});
            else if (y > 180 && (x - 120) * (x - 120) + (y - 250) * (y - 250) < 2500)
                card->SetPixel32(x, y, {40, 90, 200, 255});
        }
    const Sprite cardSprite = Sprite::Create(card);
    // Returns the renderer by reference, so that each call below can add the one feature its card
    // is there to show.
    const auto addCard = [&](const char* name, float x, int order) -> SpriteRenderer& {
        GameObject& object = engine.world().CreateObject(name);
        object.transform().localPosition = {x, 0.5f, 0};
        auto& r = object.AddComponent<SpriteRenderer>(cardSprite);
        r.sortingOrder = order;
        return r;
    };
    addCard("Plain", -5.0f, 0);
    addCard("Grey", -2.5f, 0).effectAmount = 1.0f;
    addCard("Turned", 0.0f, 0).transform().localEulerAngles = {0, 60, 10};
    addCard("Tinted", 2.5f, 1).color = {1.0f, 0.6f, 0.6f, 1.0f};
    // Its lower order keeps it under the tinted card, 0.7 units to the left, wherever the two
    // overlap.
    addCard("Flipped", 3.2f, 0).flipX = true;
    GameObject& score = engine.world().CreateObject("Score");
    score.transform().localPosition = {5.5f, 3.2f, 0};
    TextMesh& scoreText = score.AddComponent<TextMesh>("3 : <color=#ffcc00>2</color>");
    scoreText.fontSize = 0.6f;
    scoreText.bold = true;

    // Children count from this panel's top-left corner, which is at {60, 800} on the canvas: Nick
    // at {300, 140} is centred on canvas point {360, 940}.
    GameObject& panel = Place("Panel", {960, 930}, {1800, 260});
    panel.AddComponent<UiImage>().color = {0.46f, 0.71f, 0.65f, 1.0f};
    panel.AddComponent<CanvasGroup>().alpha = 0.9f;
    UiText& strip =
        Place("Strip", {900, 40}, {1600, 40}, &panel)
            .AddComponent<UiText>(
                "Init, <color=white>BattleBegin</color>, <color=yellow>TurnBegin</color>, <color=red>AITurn</color>, "
                "<color=aqua>PlayerTurn</color>");
    strip.fontSize = 30;
    strip.color = Colors::Black;

    GameObject& nickObject = Place("Nick", {300, 140}, {420, 70}, &panel);
    nickObject.AddComponent<UiImage>();
    UiInputField& nick = nickObject.AddComponent<UiInputField>();
    GameObject& nickText = engine.world().CreateObject("Text", &nickObject);
    // The anchors span the parent, so the last argument is added to the parent's size: 420 - 20
    // leaves the text 400 wide, with a margin of 10 on either side.
    RectTransform::Of(nickText).Set({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, 0});
    nick.textComponent = &nickText.AddComponent<UiText>();
    nick.textComponent->color = Colors::Black;
    nick.textComponent->verticalAlignment = VerticalAlignment::Middle;
    nick.SetText("Žižka");

    GameObject& passwordObject = Place("Password", {760, 140}, {420, 70}, &panel);
    passwordObject.AddComponent<UiImage>();
    UiInputField& password = passwordObject.AddComponent<UiInputField>();
    password.contentType = InputContentType::Password;
    GameObject& passwordText = engine.world().CreateObject("Text", &passwordObject);
    RectTransform::Of(passwordText).Set({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, 0});
    password.textComponent = &passwordText.AddComponent<UiText>();
    password.textComponent->color = Colors::Black;
    password.textComponent->verticalAlignment = VerticalAlignment::Middle;
    // The password field is given no text, so it covers the empty case with a hint beside the
    // filled Nick field.
    GameObject& hintObject = engine.world().CreateObject("Placeholder", &passwordObject);
    RectTransform::Of(hintObject).Set({0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, 0});
    password.placeholder = &hintObject.AddComponent<UiText>("Heslo");
    password.placeholder->color = {1.0f, 0.0f, 0.3953943f, 1.0f};
    password.placeholder->verticalAlignment = VerticalAlignment::Middle;

    GameObject& buttonObject = Place("Login", {1250, 140}, {320, 80}, &panel);
    buttonObject.AddComponent<UiImage>().color = {0.2f, 0.3f, 0.5f, 1.0f};
    buttonObject.AddComponent<UiButton>();
    UiText& label = Place("Label", {160, 40}, {320, 80}, &buttonObject).AddComponent<UiText>("Přihlásit");
    label.horizontalAlignment = HorizontalAlignment::Center;
    label.verticalAlignment = VerticalAlignment::Middle;
    label.bold = true;
    label.fontSize = 40;

    // Placed on the canvas and not in the panel, so the panel's group alpha of 0.9 does not reach
    // it.
    UiText& message = Label("Message", "Uživatele se nepodařilo přihlásit.\nPřipojení k internetu není dostupné.",
                            {1610, 930}, {560, 200}, 30);
    message.color = {1.0f, 1.0f, 0.8f, 1.0f};

    engine.StepFrames(1); // the controls refresh their looks in the frame
    const Image frame = Frame();
    ASSERT_FALSE(frame.IsEmpty());
    // A loose lower bound: it proves the scene was drawn, yet small additions to it do not break
    // the test.
    EXPECT_GT(renderer->LastFrame().quads, 10);

    const char* dir = std::getenv("CHALICE_SCREENSHOT_DIR");
    const std::filesystem::path path =
        std::filesystem::path(dir ? dir : ::testing::TempDir()) / "chalice_drawing_scene.png";
    ASSERT_TRUE(SavePng(frame, path.string()));
    const Image reloaded = device->LoadImage(path.string());
    EXPECT_EQ(reloaded.width, 960);
    // PNG is lossless, so the reloaded bytes must match the rendered ones exactly.
    EXPECT_EQ(reloaded.rgba, frame.rgba);
    // A picture saved to the requested directory stays there to be looked at; one in the temporary
    // directory is removed.
    if (!dir) std::filesystem::remove(path);
}

} // namespace

TEST(UiImageFromScene, APlainColourImageDrawsItsColourOverTheWorld)
{
    // No sprite: the image is a rectangle of its colour, blended by the colour's alpha.
    test_support::TempDir dir;
    // The directory must exist first, because std::ofstream does not create one.
    std::filesystem::create_directories(dir / "scenes");
    // The stream is a temporary: it is flushed and closed at the end of this statement, before
    // BuildScene reads the file.
    std::ofstream(dir / "scenes/plain.json") << R"({"objects": [
      {"name": "Canvas", "components": [{"type": "Canvas"}], "children": [
        {"name": "Plain", "rect": {"anchor": [0.5, 0.5], "position": [0, 0], "size": [960, 540]},
         "components": [{"type": "UiImage", "color": "#fff7e6cc"}]}]}]})";
    EngineConfig config = test_support::SizedConfig(320, 180);
    config.contentDir = dir.Path().string();
    // Created before the engine for the same reason as in the fixture: the renderer uses it and
    // must be gone first.
    auto device = SdlRenderDevice::CreateHeadless(320, 180);
    ASSERT_NE(device, nullptr);
    HeadlessEngine engine{config};
    Renderer& renderer = engine.engine().AddSubsystem<Renderer>(*device);
    GameObject& cameraObject = engine.world().CreateObject("Main Camera");
    cameraObject.SetTag("MainCamera");
    cameraObject.AddComponent<Camera>().backgroundColor = Colors::Black;
    const BuildResult built = BuildScene(engine.world(), "scenes/plain.json");
    ASSERT_TRUE(built.Ok()) << built.error;
    engine.engine().Step(1.0f / 60.0f);
    renderer.Render(engine.world());
    const Image frame = device->ReadPixels();
    // Half the reference width and height, centred: 80..240 by 45..135 of 320 x 180.
    const Color32 blended{204, 198, 184, 255};
    // The colour's alpha cc is 204 / 255 = 0.8, and over black ff, f7 and e6 become 204, 198 and
    // 184. Besides the middle, the points lie two or three pixels inside opposite corners, which
    // pins down the rectangle's size.
    for (auto [x, y] : {std::pair{160, 90}, std::pair{82, 47}, std::pair{237, 132}})
        EXPECT_TRUE(NearColor(PixelOf(frame, x, y), blended, 3))
            << x << ", " << y << ": " << ColorText(PixelOf(frame, x, y));
    // One point left of x 80 and one above y 45, both outside the rectangle, still show the
    // camera's background.
    for (auto [x, y] : {std::pair{40, 90}, std::pair{160, 20}})
        EXPECT_TRUE(NearColor(PixelOf(frame, x, y), kBlack, 3))
            << x << ", " << y << ": " << ColorText(PixelOf(frame, x, y));
}
