// Pictures read from files: decoded when first needed, no CPU copy beside the device's, and freed
// after a scene load when nothing holds or draws them any more.
#include "engine/core/engine.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/scene_manager.hpp"
#include "engine/log/log.hpp"
#include "engine/platform/sdl/sdl_render_device.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/picture_preloader.hpp"
#include "engine/render/renderer.hpp"
#include "engine/render/sprite.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "engine/render/texture.hpp"
#include "tests/support/headless_engine.hpp"
#include "tests/support/temp_dir.hpp"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

using namespace engine;
using test_support::HeadlessEngine;
using test_support::TempDir;

namespace {

// Returns void because GoogleTest's fatal assertions can only be used in a function without a
// return value.
void WriteSolidPng(const std::filesystem::path& path, int width, int height, Color32 color)
{
    Image image;
    image.width = width;
    image.height = height;
    // The cast comes first so that the whole product is computed in size_t and not in int.
    image.rgba.resize(static_cast<std::size_t>(width) * height * 4);
    // One step per pixel of four bytes: an 8 x 6 picture has 192 bytes and takes 48 steps.
    for (std::size_t i = 0; i < image.rgba.size(); i += 4)
    {
        image.rgba[i] = color.r;
        image.rgba[i + 1] = color.g;
        image.rgba[i + 2] = color.b;
        image.rgba[i + 3] = color.a;
    }
    ASSERT_TRUE(SavePng(image, path.string()));
}

class PictureMemory : public ::testing::Test
{
  protected:
    // Sets up the content directory and its pictures before a test builds its engine from config,
    // so that plain names such as "red.png" are found there.
    void SetUp() override
    {
        config.contentDir = dir.Path().string();
        WriteSolidPng(dir / "red.png", 8, 6, {255, 0, 0, 255});
        WriteSolidPng(dir / "green.png", 8, 6, {0, 255, 0, 255});
        WriteSolidPng(dir / "blue.png", 8, 6, {0, 0, 255, 255});
        device = SdlRenderDevice::CreateHeadless(64, 48);
        ASSERT_NE(device, nullptr);
    }

    TempDir dir;
    EngineConfig config;
    // Belongs to the fixture while each test's engine is a local variable, so the engine and its
    // renderer are gone before the device is.
    std::unique_ptr<SdlRenderDevice> device;
};

TEST_F(PictureMemory, APictureIsDecodedOnceWhenFirstDrawnAndKeepsNoCpuCopy)
{
    HeadlessEngine engine(config);
    Renderer& renderer = engine.engine().AddSubsystem<Renderer>(*device);
    const auto texture = Texture::Load("red.png");
    EXPECT_EQ(texture->width(), 8); // known from the file's header
    EXPECT_EQ(texture->height(), 6);
    EXPECT_EQ(texture->DecodeCount(), 0);
    EXPECT_FALSE(texture->HasPixelsInMemory());

    // Loading the same name again gives the same object while it is held, so the device id and the
    // decode count below are shared by both.
    EXPECT_EQ(Texture::Load("red.png"), texture);
    // The first request decodes and uploads the picture; the later ones must return the same id
    // without decoding again, which the count of 1 confirms.
    const TextureId id = texture->DeviceTexture(renderer.link());
    ASSERT_TRUE(id);
    EXPECT_EQ(texture->DeviceTexture(renderer.link()), id);
    EXPECT_EQ(Texture::Load("red.png")->DeviceTexture(renderer.link()), id);
    EXPECT_EQ(texture->DecodeCount(), 1);
    EXPECT_FALSE(texture->HasPixelsInMemory()) << "the device copy is the only one";

    // Reading pixels later decodes the file again.
    EXPECT_EQ(texture->GetPixel32(3, 2), (Color32{255, 0, 0, 255}));
    EXPECT_EQ(texture->DecodeCount(), 2);
}

TEST_F(PictureMemory, AReloadedPictureIsDrawnFromItsChangedFileAndOthersStay)
{
    // Content that arrives while the game runs (the web build) replaces a file already drawn.
    HeadlessEngine engine(config);
    Renderer& renderer = engine.engine().AddSubsystem<Renderer>(*device);
    const auto red = Texture::Load("red.png");
    const auto green = Texture::Load("green.png");
    const TextureId before = red->DeviceTexture(renderer.link());
    ASSERT_TRUE(before);
    ASSERT_TRUE(green->DeviceTexture(renderer.link()));
    WriteSolidPng(dir / "red.png", 8, 6, {10, 20, 30, 255});

    renderer.textures().Reload("red.png");
    EXPECT_FALSE(red->IsUploaded()) << "the old pixels are still on the device";
    EXPECT_TRUE(green->IsUploaded()) << "another picture was dropped";
    EXPECT_EQ(red->GetPixel32(1, 1), (Color32{10, 20, 30, 255}));
    EXPECT_TRUE(red->DeviceTexture(renderer.link()));
    // A path the cache does not hold, or one that only starts alike, changes nothing.
    renderer.textures().Reload("missing.png");
    renderer.textures().Reload("gree");
    EXPECT_TRUE(green->IsUploaded());
    EXPECT_EQ(green->DecodeCount(), 1);
}

TEST_F(PictureMemory, ChangedPixelsStayInMemoryAfterUpload)
{
    HeadlessEngine engine(config);
    Renderer& renderer = engine.engine().AddSubsystem<Renderer>(*device);
    const auto texture = Texture::Load("red.png");
    // Changing one pixel needs the others too, so this makes the single decode counted at the end.
    // From here on the file no longer matches the picture, and it must not be reloaded from there.
    texture->SetPixel32(0, 0, {1, 2, 3, 255});
    texture->Apply();
    EXPECT_FALSE(texture->IsReloadable());
    ASSERT_TRUE(texture->DeviceTexture(renderer.link()));
    EXPECT_TRUE(texture->HasPixelsInMemory());
    // Unloading must not lose the edit. Pixel (0, 0) still has the new value and (1, 0) the one
    // from the file, and the count of 1 shows that the file was not read again.
    texture->Unload();
    EXPECT_EQ(texture->GetPixel32(0, 0), (Color32{1, 2, 3, 255}));
    EXPECT_EQ(texture->GetPixel32(1, 0), (Color32{255, 0, 0, 255}));
    EXPECT_EQ(texture->DecodeCount(), 1);
}

TEST_F(PictureMemory, ASceneLoadFreesPicturesNoLongerHeldOrDrawn)
{
    HeadlessEngine engine(config);
    engine.engine().AddSubsystem<Renderer>(*device);
    // Held across scenes (as a database of pictures would) but drawn only in the first.
    std::shared_ptr<Texture> kept;
    // Returns a function that builds a scene with a camera and one picture. It keeps the pointer
    // to the name, which is good for as long as needed because the callers pass string literals.
    const auto sceneWith = [](const char* picture) {
        return [picture](World& world) {
            auto& camera = world.CreateObject("Main Camera");
            camera.SetTag("MainCamera");
            camera.AddComponent<Camera>().orthographicSize = 4.5f;
            world.CreateObject(picture).AddComponent<SpriteRenderer>(Sprite::Load(picture));
        };
    };
    auto& scenes = engine.engine().scenes();
    scenes.Register("A", [&](World& world) {
        sceneWith("red.png")(world);
        // Stored in the test's own variable, captured by reference, so this picture has a holder
        // outside the scene while red.png has none.
        kept = Texture::Load("blue.png");
        world.CreateObject("blue").AddComponent<SpriteRenderer>(Sprite::Create(kept));
    });
    scenes.Register("B", sceneWith("green.png"));
    // Index 0 is the scene registered first, "A". The frames after it draw both pictures and so
    // put them on the device.
    scenes.LoadNow(0);
    engine.StepFrames(3);
    const std::size_t liveInA = device->TextureCount();
    // A weak pointer, so that the test does not itself keep the picture alive. The shared pointers
    // from Load and lock() are temporaries that end with their statements.
    std::weak_ptr<Texture> red = Texture::Load("red.png");
    ASSERT_TRUE(kept->IsUploaded());
    ASSERT_TRUE(red.lock()->IsUploaded());

    scenes.LoadScene("B");
    // The switch, the release of the old pictures and the first drawing of green.png all have to
    // happen within these frames.
    engine.StepFrames(3);
    EXPECT_TRUE(red.expired()) << "nothing holds the first scene's picture any more";
    EXPECT_FALSE(kept->IsUploaded()) << "held but not drawn: its device copy is let go";
    EXPECT_FALSE(kept->HasPixelsInMemory());
    EXPECT_TRUE(Texture::Load("green.png")->IsUploaded());
    // The device copies of red and blue are gone and green's has come: two fewer and one more.
    EXPECT_EQ(device->TextureCount(), liveInA - 2 + 1);

    // Drawn again, it comes back from its file.
    const int decodes = kept->DecodeCount();
    engine.world().CreateObject("blue again").AddComponent<SpriteRenderer>(Sprite::Create(kept));
    engine.StepFrames(1);
    EXPECT_TRUE(kept->IsUploaded());
    EXPECT_EQ(kept->DecodeCount(), decodes + 1);
    EXPECT_EQ(kept->GetPixel32(0, 0), (Color32{0, 0, 255, 255}));
}

TEST_F(PictureMemory, APreloaderGetsTheNextScenesPicturesReadyAndHandsThemOver)
{
    std::ofstream(dir / "next.json") << R"({"objects": [{"name": "a", "components": [{"type": "SpriteRenderer",
        "sprite": "red.png"}], "children": [{"name": "b", "components": [{"type": "UiImage", "sprite": "green.png",
        "pressedSprite": "blue.png"}]}]}, {"name": "c", "components": [{"type": "UiImage", "sprite": "red.png"}]}]})";
    HeadlessEngine engine(config);
    engine.engine().AddSubsystem<Renderer>(*device);
    auto& scenes = engine.engine().scenes();
    PicturePreloader* preloader = nullptr;
    scenes.Register("Start", [&](World& world) {
        preloader = &world.CreateObject("preloader").AddComponent<PicturePreloader>();
        preloader->sceneFile = "next.json";
    });
    scenes.Register("Next", [](World& world) {
        auto& camera = world.CreateObject("Main Camera");
        camera.SetTag("MainCamera");
        camera.AddComponent<Camera>().orthographicSize = 4.5f;
        world.CreateObject("red").AddComponent<SpriteRenderer>(Sprite::Load("red.png"));
    });
    scenes.LoadNow(0);
    engine.StepFrames(1);
    EXPECT_EQ(preloader->Remaining(), 0U) << "nothing read or decoded before the first frame is shown";
    EXPECT_FALSE(Texture::Load("green.png")->IsUploaded());
    engine.StepFrames(1);
    EXPECT_EQ(preloader->Remaining(), 1U) << "one picture a frame, each once";
    engine.StepFrames(1);
    EXPECT_EQ(preloader->Remaining(), 0U);
    std::shared_ptr<Texture> red = Texture::Load("red.png");
    EXPECT_TRUE(red->IsUploaded());
    EXPECT_TRUE(Texture::Load("green.png")->IsUploaded());
    EXPECT_FALSE(Texture::Load("blue.png")->IsUploaded()) << "a pressed look is not drawn at first";

    std::weak_ptr<Texture> watched = red;
    red.reset();
    scenes.LoadScene("Next");
    engine.StepFrames(2);
    ASSERT_FALSE(watched.expired()) << "the next scene took the prepared picture";
    EXPECT_TRUE(watched.lock()->IsUploaded());
    EXPECT_EQ(watched.lock()->DecodeCount(), 1) << "not decoded again for the first frame";
}

TEST_F(PictureMemory, APreloaderWithoutItsSceneFileWarnsAndDoesNothing)
{
    HeadlessEngine engine(config);
    engine.engine().AddSubsystem<Renderer>(*device);
    // Begins before any frame runs, so that a warning given during the first one is caught.
    LogCapture capture;
    auto& preloader = engine.world().CreateObject("preloader").AddComponent<PicturePreloader>();
    // Set after the component is added but before the first frame, which is early enough for the
    // preloader to use it.
    preloader.sceneFile = "missing.json";
    engine.StepFrames(2);
    EXPECT_EQ(preloader.Remaining(), 0U);
    // Exactly one warning after two frames: the missing file is reported once, not on each frame.
    // The assertion is fatal because the next line reads element 0.
    ASSERT_EQ(capture.Texts(LogLevel::Warning).size(), 1U);
    EXPECT_NE(capture.Texts(LogLevel::Warning)[0].find("Pictures of missing.json not prepared"), std::string::npos);
}

} // namespace

namespace {

// A transition announces the scene to come; its preparer gets the large pictures decoded on another
// thread meanwhile, held through the load, so the scene's first frame only uploads them.
TEST_F(PictureMemory, PicturesPreparedForTheNextSceneAreDecodedAheadAndHeldUntilItHasDrawn)
{
    HeadlessEngine engine(config);
    auto& renderer = engine.engine().AddSubsystem<Renderer>(*device);
    auto& scenes = engine.engine().scenes();
    const auto camera = [](World& world) {
        auto& object = world.CreateObject("Main Camera");
        object.SetTag("MainCamera");
        object.AddComponent<Camera>().orthographicSize = 4.5f;
    };
    scenes.Register("Menu", camera);
    scenes.Register("Battle", [&](World& world) {
        camera(world);
        world.CreateObject("red").AddComponent<SpriteRenderer>(Sprite::Load("red.png"));
    });
    int prepared = 0;
    EXPECT_TRUE(scenes.SetPreparer("Battle", [&] {
        ++prepared;
        renderer.PrepareForNextScene("red.png");
        renderer.PrepareForNextScene("green.png"); // not drawn by the scene after all
    }));
    EXPECT_FALSE(scenes.SetPreparer("Nowhere", [] {}));
    scenes.LoadNow(0);
    engine.StepFrames(1);

    scenes.Announce("Menu"); // no preparer: nothing happens
    scenes.Announce("Battle");
    EXPECT_EQ(prepared, 1);
    EXPECT_EQ(renderer.PreparedCount(), 2U);
    std::weak_ptr<Texture> red = Texture::Load("red.png");
    std::weak_ptr<Texture> green = Texture::Load("green.png");
    EXPECT_TRUE(red.lock()->HasPendingDecode()) << "decoding while the menu still shows";
    engine.StepFrames(3); // the fade-out
    ASSERT_FALSE(red.expired());
    ASSERT_FALSE(green.expired()) << "held for the scene to come";
    EXPECT_FALSE(red.lock()->IsUploaded());

    scenes.LoadScene("Battle");
    engine.StepFrames(1);
    ASSERT_FALSE(red.expired());
    EXPECT_TRUE(red.lock()->IsUploaded());
    EXPECT_FALSE(red.lock()->HasPendingDecode());
    EXPECT_EQ(red.lock()->DecodeCount(), 1) << "the frame only uploaded what was decoded ahead";
    engine.StepFrames(2);
    EXPECT_EQ(renderer.PreparedCount(), 0U);
    EXPECT_TRUE(green.expired()) << "prepared but not drawn: let go once the new scene has drawn";
    ASSERT_FALSE(red.expired()) << "the scene's sprite holds it";
    EXPECT_TRUE(red.lock()->IsUploaded());
}

} // namespace
