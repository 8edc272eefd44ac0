/*
 * Renders small scenes to a headless device and checks single pixels, widths in pixels and the
 * renderer's counters. The fixture makes a device, a renderer and a black-backed camera at the
 * origin; a test adds sprites with Add, calls Frame to draw and read back, and compares the
 * result. World x and y map to pixel (160 + 20x, 90 - 20y), and the sample points follow from
 * that. Tests change one property between frames, so a difference in the picture has one cause.
 * The counters in LastFrame() describe the latest Frame call, so they are read after it.
 */
#include "engine/core/engine.hpp"
#include "engine/platform/sdl/sdl_render_device.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/renderer.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "engine/render/text_mesh.hpp"
#include "tests/support/headless_engine.hpp"
#include "tests/support/pixels.hpp"

#include <cstdlib>
#include <gtest/gtest.h>

using namespace engine;
using test_support::ColorText;
using test_support::HeadlessEngine;
using test_support::NearColor;
using test_support::PixelOf;

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 180;
// An orthographic size of 4.5 over 180 pixels: 20 pixels per world unit, origin at (160, 90).
constexpr float kPixelsPerUnit = 20.0f;

// Width of the run of non-background pixels through the middle of row y.
int LitWidth(const Image& image, int y)
{
    int lit = 0;
    // Lit pixels are counted, not measured from end to end, so the result is a width only while
    // one unbroken shape crosses the row.
    for (int x = 0; x < image.width; ++x)
        if (!NearColor(PixelOf(image, x, y), {0, 0, 0, 255}, 8)) ++lit;
    return lit;
}

class SpriteDrawing : public ::testing::Test
{
  protected:
    // The engine member already exists when this runs, but the renderer needs the device, so it is
    // added here. If the device cannot be made, the fatal assertion also keeps the test body from
    // running.
    void SetUp() override
    {
        device = SdlRenderDevice::CreateHeadless(kWidth, kHeight);
        ASSERT_NE(device, nullptr);
        renderer = &engine.engine().AddSubsystem<Renderer>(*device);
        GameObject& cameraObject = engine.world().CreateObject("Main Camera");
        cameraObject.SetTag("MainCamera");
        Camera& camera = cameraObject.AddComponent<Camera>();
        camera.orthographicSize = 4.5f;
        camera.backgroundColor = Colors::Black;
    }

    // Renders directly without stepping the engine, so a property changed just before the call
    // shows in the returned image.
    Image Frame()
    {
        renderer->Render(engine.world());
        return device->ReadPixels();
    }

    // At 20 pixels per unit the default 20 x 20 texture covers one world unit, which is 20 pixels
    // on screen.
    static std::shared_ptr<Texture> Solid(Color32 color, int width = 20, int height = 20)
    {
        return std::make_shared<Texture>(width, height, color);
    }

    // The pivot is the middle of the picture, so position is the sprite's centre. The world owns
    // the object; the returned reference is for changing it between frames.
    SpriteRenderer& Add(const char* name, std::shared_ptr<Texture> texture, Vec2 position, int order = 0)
    {
        GameObject& object = engine.world().CreateObject(name);
        object.transform().localPosition = Vec3(position, 0.0f);
        auto& sprite = object.AddComponent<SpriteRenderer>(
            Sprite::Create(std::move(texture), std::nullopt, {0.5f, 0.5f}, kPixelsPerUnit));
        sprite.sortingOrder = order;
        return sprite;
    }

    // Members are destroyed in reverse order, so the engine and the renderer in it go before the
    // device that the renderer draws on.
    std::unique_ptr<SdlRenderDevice> device; // outlives the engine below
    HeadlessEngine engine{test_support::SizedConfig(kWidth, kHeight)};
    Renderer* renderer = nullptr;
};

constexpr Color32 kRed{255, 0, 0, 255};
constexpr Color32 kBlue{0, 0, 255, 255};
constexpr Color32 kGreen{0, 255, 0, 255};
constexpr Color32 kWhite{255, 255, 255, 255};

TEST_F(SpriteDrawing, SortingOrderDecidesWhatIsOnTop)
{
    // Red covers x from 150 to 170. Blue is half a unit, or 10 pixels, further right and covers
    // 160 to 180. So 165 lies in both and 175 in blue alone.
    SpriteRenderer& red = Add("Red", Solid(kRed), {0, 0}, 1);
    SpriteRenderer& blue = Add("Blue", Solid(kBlue), {0.5f, 0}, 0);
    Image frame = Frame();
    EXPECT_TRUE(NearColor(PixelOf(frame, 165, 90), kRed)) << ColorText(PixelOf(frame, 165, 90));  // overlap
    EXPECT_TRUE(NearColor(PixelOf(frame, 175, 90), kBlue)) << ColorText(PixelOf(frame, 175, 90)); // blue alone
    EXPECT_TRUE(NearColor(PixelOf(frame, 10, 10), {0, 0, 0, 255}));                               // background

    blue.sortingOrder = 2;
    frame = Frame();
    EXPECT_TRUE(NearColor(PixelOf(frame, 165, 90), kBlue)) << ColorText(PixelOf(frame, 165, 90));

    // Equal orders: the later-made sprite is drawn on top.
    red.sortingOrder = 2;
    frame = Frame();
    EXPECT_TRUE(NearColor(PixelOf(frame, 165, 90), kBlue)) << ColorText(PixelOf(frame, 165, 90));

    // The sorting layer outranks the order.
    red.sortingLayer = 1;
    // Red's order is now far below blue's 2, so nothing but the layer can bring it to the top.
    red.sortingOrder = -10;
    frame = Frame();
    EXPECT_TRUE(NearColor(PixelOf(frame, 165, 90), kRed)) << ColorText(PixelOf(frame, 165, 90));
}

TEST_F(SpriteDrawing, HiddenDisabledAndInactiveSpritesDrawNothing)
{
    SpriteRenderer& top = Add("Top", Solid(kRed), {0, 0}, 5);
    Add("Below", Solid(kBlue), {0, 0}, 0);
    // Each way of hiding is undone before the next is tried, so each blue pixel is due to one
    // switch. The final red shows that the sprite comes back.
    top.visible = false;
    EXPECT_TRUE(NearColor(PixelOf(Frame(), 160, 90), kBlue));
    top.visible = true;
    top.SetEnabled(false);
    EXPECT_TRUE(NearColor(PixelOf(Frame(), 160, 90), kBlue));
    top.SetEnabled(true);
    top.gameObject().SetActive(false);
    EXPECT_TRUE(NearColor(PixelOf(Frame(), 160, 90), kBlue));
    top.gameObject().SetActive(true);
    EXPECT_TRUE(NearColor(PixelOf(Frame(), 160, 90), kRed));
}

TEST_F(SpriteDrawing, EffectAmountGreysThePicture)
{
    SpriteRenderer& sprite = Add("Face", Solid(kRed), {0, 0});
    Color32 pixel = PixelOf(Frame(), 160, 90);
    EXPECT_TRUE(NearColor(pixel, kRed)) << ColorText(pixel);

    // Setting the value by property name must reach the same field that the code below writes
    // directly.
    sprite.SetFloat(SpriteRenderer::kEffectAmount, 1.0f);
    EXPECT_FLOAT_EQ(sprite.effectAmount, 1.0f);
    pixel = PixelOf(Frame(), 160, 90);
    EXPECT_EQ(pixel.r, pixel.g);
    EXPECT_EQ(pixel.g, pixel.b);
    // Fully grey, pure red becomes 76 in all three channels, about 0.3 of 255.
    EXPECT_TRUE(NearColor(pixel, {76, 76, 76, 255})) << ColorText(pixel);

    sprite.effectAmount = 0.5f;
    pixel = PixelOf(Frame(), 160, 90);
    // Halfway between the colour and its grey: red is (255 + 76) / 2, about 166, and the other
    // channels are 76 / 2 = 38.
    EXPECT_TRUE(NearColor(pixel, {166, 38, 38, 255}, 4)) << ColorText(pixel);

    // Beyond 1 it stays fully grey.
    sprite.effectAmount = 3.0f;
    // Without a limit, an amount of 3 would carry the mix past grey, with green at 3 * 76 = 228.
    EXPECT_TRUE(NearColor(PixelOf(Frame(), 160, 90), {76, 76, 76, 255}));
}

TEST_F(SpriteDrawing, TurningAboutTheVerticalAxisSquashesTheWidth)
{
    // A card two units wide: 40 pixels.
    SpriteRenderer& card = Add("Card", Solid(kWhite, 40, 56), {0, 0});
    EXPECT_NEAR(LitWidth(Frame(), 90), 40, 1);
    // The visible width shrinks with the cosine of the turn: 40 * cos 60° = 20 pixels, and at 90°
    // the card is edge-on, where one stray column is allowed.
    card.transform().localEulerAngles = {0.0f, 60.0f, 0.0f};
    EXPECT_NEAR(LitWidth(Frame(), 90), 20, 1);
    card.transform().localEulerAngles = {0.0f, 90.0f, 0.0f};
    EXPECT_LE(LitWidth(Frame(), 90), 1);
    // A parent's turn applies to its children too.
    GameObject& table = engine.world().CreateObject("Table");
    // The card's own turn is cleared first, so the 20 pixels measured below come from the parent
    // alone.
    card.transform().localEulerAngles = {};
    card.gameObject().SetParent(&table);
    table.transform().localEulerAngles = {0.0f, 60.0f, 0.0f};
    EXPECT_NEAR(LitWidth(Frame(), 90), 20, 1);
}

TEST_F(SpriteDrawing, ScaleRotationAndFlipFollowTheTransform)
{
    // Left half red, right half green. The sprite covers x from 150 to 170, so 155 and 165 sample
    // one half each.
    auto halves = std::make_shared<Texture>(20, 20, kRed);
    for (int y = 0; y < 20; ++y)
        for (int x = 10; x < 20; ++x)
            halves->SetPixel32(x, y, kGreen);
    SpriteRenderer& sprite = Add("Halves", halves, {0, 0});
    Image frame = Frame();
    EXPECT_TRUE(NearColor(PixelOf(frame, 155, 90), kRed));
    EXPECT_TRUE(NearColor(PixelOf(frame, 165, 90), kGreen));

    sprite.flipX = true;
    frame = Frame();
    EXPECT_TRUE(NearColor(PixelOf(frame, 155, 90), kGreen));
    EXPECT_TRUE(NearColor(PixelOf(frame, 165, 90), kRed));

    // The flip is taken back first: together with the half turn it would put red on the left again
    // and hide the effect of the turn.
    sprite.flipX = false;
    sprite.transform().localEulerAngles = {0, 0, 180};
    frame = Frame();
    EXPECT_TRUE(NearColor(PixelOf(frame, 155, 90), kGreen));

    sprite.transform().localEulerAngles = {};
    sprite.transform().localScale = {2, 1, 1};
    EXPECT_NEAR(LitWidth(Frame(), 90), 40, 1);
}

TEST_F(SpriteDrawing, TintMultipliesThePicture)
{
    SpriteRenderer& sprite = Add("White", Solid(kWhite), {-2, 1});
    sprite.color = {0.0f, 1.0f, 0.0f, 1.0f};
    // (-2, 1) world is pixel (120, 70).
    EXPECT_TRUE(NearColor(PixelOf(Frame(), 120, 70), kGreen));
    // Half-transparent white over the black background gives 255 * 0.5, about 128.
    sprite.color = {1.0f, 1.0f, 1.0f, 0.5f};
    EXPECT_TRUE(NearColor(PixelOf(Frame(), 120, 70), {128, 128, 128, 255}, 3));
}

TEST_F(SpriteDrawing, SpritesSharingATextureGoInOneDrawCall)
{
    // Twenty columns and five rows, with x from -7 to 6.3 and y from -4 to 2. The view reaches 8
    // units sideways and 4.5 up and down, so no dot is skipped and all 100 quads count.
    const auto shared = Solid(kWhite, 4, 4);
    std::vector<SpriteRenderer*> dots;
    for (int i = 0; i < 100; ++i)
        dots.push_back(&Add("Dot", shared, {-7.0f + (i % 20) * 0.7f, -4.0f + (i / 20) * 1.5f}, 0));
    Frame();
    EXPECT_EQ(renderer->LastFrame().renderables, 100);
    EXPECT_EQ(renderer->LastFrame().quads, 100);
    EXPECT_EQ(renderer->LastFrame().drawCalls, 1);

    // Textures alternating in sorting order cannot share calls: ten dots interleaved with ten
    // others, then the remaining ninety dots together.
    const auto other = Solid(kRed, 4, 4);
    for (int i = 0; i < 10; ++i)
    {
        // Dots take the even orders 0 to 18 and the others the odd orders 1 to 19, so the texture
        // changes at each step: 20 calls. The ninety dots at order 100 follow in one more, which
        // makes 21.
        dots[i]->sortingOrder = 2 * i;
        Add("Other", other, {0, 0}, 2 * i + 1);
    }
    for (int i = 10; i < 100; ++i)
        dots[i]->sortingOrder = 100;
    Frame();
    EXPECT_EQ(renderer->LastFrame().quads, 110);
    EXPECT_EQ(renderer->LastFrame().drawCalls, 21);
}

TEST_F(SpriteDrawing, SpritesOutsideTheViewAreSkipped)
{
    // The view ends 8 units from the centre, so a one-unit sprite at x = 50 is wholly outside.
    Add("Far", Solid(kRed), {50, 0});
    Frame();
    EXPECT_EQ(renderer->LastFrame().quads, 0);
}

TEST_F(SpriteDrawing, WorldTextIsSortedWithSprites)
{
    GameObject& label = engine.world().CreateObject("Score");
    TextMesh& text = label.AddComponent<TextMesh>("<color=red>88</color>");
    text.fontSize = 2.0f;
    text.sortingOrder = 1;
    Image frame = Frame();
    int red = 0;
    // A box around the text at the origin. The tolerance of 30 also accepts pixels that are not
    // quite pure red.
    for (int y = 60; y < 120; ++y)
        for (int x = 120; x < 200; ++x)
            if (NearColor(PixelOf(frame, x, y), kRed, 30)) ++red;
    EXPECT_GT(red, 50);
    EXPECT_GT(text.Size().x, 1.0f);
    EXPECT_NEAR(text.Size().y, 2.3f, 0.5f);

    // A sprite above it covers it.
    Add("Cover", Solid(kBlue, 100, 100), {0, 0}, 2);
    // The cover is 100 pixels square around (160, 90), so it spans 110 to 210 by 40 to 140 and
    // encloses the whole box scanned below.
    frame = Frame();
    for (int y = 60; y < 120; ++y)
        for (int x = 120; x < 200; ++x)
            ASSERT_TRUE(NearColor(PixelOf(frame, x, y), kBlue)) << x << "," << y;
}

} // namespace

TEST_F(SpriteDrawing, AQuarterTurnedSpriteKeepsItsEdgeAlongItsSide)
{
    // A strip with a gold bottom edge, pivoted on that edge and turned a quarter either way: the
    // edge becomes a 4-pixel column at the pivot and the body lies to one side of it.
    Image strip;
    strip.width = strip.height = 40;
    strip.rgba.resize(40 * 40 * 4);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x)
        {
            std::uint8_t* p = strip.Pixel(x, y);
            // Row 0 is the top of the image, so the last four rows are the bottom edge, where the
            // pivot lies.
            const bool edge = y >= 36;
            p[0] = edge ? 230 : 40;
            p[1] = edge ? 180 : 20;
            p[2] = edge ? 40 : 10;
            p[3] = 255;
        }
    const auto texture = std::make_shared<Texture>(strip);
    const Color32 gold{230, 180, 40, 255};
    const Color32 dark{40, 20, 10, 255};
    struct Case
    {
        float turn;
        int edgeX;
        int bodyX;
    };
    GameObject& object = engine.world().CreateObject("Strip");
    object.AddComponent<SpriteRenderer>(Sprite::Create(texture, std::nullopt, {0.5f, 0.0f}, kPixelsPerUnit));
    // At -90 the body swings to the right of the pivot at x = 160: the edge fills columns 160 to
    // 163 and the body runs on to 199. At 90 it mirrors to the left, with the edge in 156 to 159
    // and the body from 120 to 155. The sampled columns lie inside these ranges.
    for (const Case c : {Case{-90.0f, 161, 180}, Case{90.0f, 158, 140}})
    {
        object.transform().localEulerAngles = Vec3(0.0f, 0.0f, c.turn);
        const Image frame = Frame();
        // The strip's 40-pixel width now runs down the screen from 70 to 110; the rows sample it
        // near both ends and in the middle.
        for (int y : {73, 90, 107})
        {
            EXPECT_TRUE(NearColor(PixelOf(frame, c.edgeX, y), gold, 8))
                << c.turn << " edge at y " << y << ": " << ColorText(PixelOf(frame, c.edgeX, y));
            EXPECT_TRUE(NearColor(PixelOf(frame, c.bodyX, y), dark, 8))
                << c.turn << " body at y " << y << ": " << ColorText(PixelOf(frame, c.bodyX, y));
        }
    }
}
