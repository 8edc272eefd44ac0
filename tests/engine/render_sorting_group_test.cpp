// Sorting groups: everything under a group sorts by the group's key first, so a card's back,
// picture and text rise above a neighbour together.
#include "engine/core/engine.hpp"
#include "engine/platform/sdl/sdl_render_device.hpp"
#include "engine/render/camera.hpp"
#include "engine/render/renderer.hpp"
#include "engine/render/sorting_group.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "engine/render/text_mesh.hpp"
#include "tests/support/headless_engine.hpp"
#include "tests/support/pixels.hpp"

#include <gtest/gtest.h>

using namespace engine;
using test_support::ColorText;
using test_support::NearColor;
using test_support::PixelOf;

namespace {

constexpr int kWidth = 320;
constexpr int kHeight = 180;
constexpr Color32 kRed{255, 0, 0, 255};
constexpr Color32 kGreen{0, 255, 0, 255};
constexpr Color32 kBlue{0, 0, 255, 255};
constexpr Color32 kYellow{255, 255, 0, 255};

class SortingGroups : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        device = SdlRenderDevice::CreateHeadless(kWidth, kHeight);
        ASSERT_NE(device, nullptr);
        renderer = &engine.engine().AddSubsystem<Renderer>(*device);
        GameObject& cameraObject = engine.world().CreateObject("Main Camera");
        cameraObject.SetTag("MainCamera");
        Camera& camera = cameraObject.AddComponent<Camera>();
        camera.orthographicSize = 4.5f; // 20 pixels per unit, origin at (160, 90)
        camera.backgroundColor = Colors::Black;
    }

    Color32 PixelAtWorld(float x, float y)
    {
        renderer->Render(engine.world());
        Image frame = device->ReadPixels();
        return PixelOf(frame, static_cast<int>(160 + x * 20), static_cast<int>(90 - y * 20));
    }

    SpriteRenderer& Square(GameObject* parent, Color32 color, float size, int order)
    {
        GameObject& o = engine.world().CreateObject("square", parent);
        auto& sprite = o.AddComponent<SpriteRenderer>(
            Sprite::Create(std::make_shared<Texture>(20, 20, color), std::nullopt, {0.5f, 0.5f}, 20.0f / size));
        sprite.sortingOrder = order;
        return sprite;
    }

    std::unique_ptr<SdlRenderDevice> device; // outlives the engine below
    test_support::HeadlessEngine engine{test_support::SizedConfig(kWidth, kHeight)};
    Renderer* renderer = nullptr;
};

TEST_F(SortingGroups, AGroupsKeyLeadsTheOrderOfEverythingUnderIt)
{
    // The held card: a big red back (order 5) and a small green face (order 6) on it.
    GameObject& held = engine.world().CreateObject("Held card");
    auto& heldGroup = held.AddComponent<SortingGroup>();
    Square(&held, kRed, 2.0f, 5);
    Square(&held, kGreen, 0.6f, 6);
    // Its neighbour: one blue picture, order 1, in a group of order 1, covering the same place.
    GameObject& neighbour = engine.world().CreateObject("Neighbour");
    neighbour.transform().localPosition = {1.5f, 0.0f, 0.0f};
    neighbour.AddComponent<SortingGroup>().sortingOrder = 1;
    Square(&neighbour, kBlue, 2.0f, 0);

    // The neighbour's group outranks the held card's, whatever its sprites' own orders.
    EXPECT_TRUE(NearColor(PixelAtWorld(0.75f, 0.0f), kBlue)) << ColorText(PixelAtWorld(0.75f, 0.0f));
    EXPECT_TRUE(NearColor(PixelAtWorld(0.0f, 0.0f), kGreen)) << "within the group the own order holds";

    heldGroup.sortingOrder = 2; // picked up: back and face rise together
    EXPECT_TRUE(NearColor(PixelAtWorld(0.75f, 0.0f), kRed)) << ColorText(PixelAtWorld(0.75f, 0.0f));
    EXPECT_TRUE(NearColor(PixelAtWorld(0.0f, 0.0f), kGreen));

    heldGroup.sortingLayer = -1; // the layer outranks the order
    EXPECT_TRUE(NearColor(PixelAtWorld(0.75f, 0.0f), kBlue));

    heldGroup.SetEnabled(false); // without the group the sprites' own orders count again
    EXPECT_TRUE(NearColor(PixelAtWorld(0.75f, 0.0f), kRed)) << ColorText(PixelAtWorld(0.75f, 0.0f));
}

TEST_F(SortingGroups, DeepDescendantsAndUngroupedNeighboursSortByTheNearestGroup)
{
    GameObject& card = engine.world().CreateObject("Card");
    card.AddComponent<SortingGroup>().sortingOrder = 3;
    GameObject& inner = engine.world().CreateObject("Face holder", &card);
    Square(&inner, kRed, 2.0f, -50); // a grandchild with a very low own order
    // Ungrouped sprites compare their own order with the group's.
    SpriteRenderer& loose = Square(nullptr, kYellow, 1.0f, 2);
    EXPECT_TRUE(NearColor(PixelAtWorld(0.0f, 0.0f), kRed)) << ColorText(PixelAtWorld(0.0f, 0.0f));
    loose.sortingOrder = 4;
    EXPECT_TRUE(NearColor(PixelAtWorld(0.0f, 0.0f), kYellow)) << ColorText(PixelAtWorld(0.0f, 0.0f));

    // A world text inside the group rises with it over the loose sprite, though its own order (0)
    // is below the loose sprite's (4).
    GameObject& label = engine.world().CreateObject("Label", &card);
    auto& text = label.AddComponent<TextMesh>("MMMM");
    text.fontSize = 2.0f;
    text.color = {0.0f, 1.0f, 0.0f, 1.0f};
    text.sortingOrder = 0;
    card.GetComponent<SortingGroup>()->sortingOrder = 5;
    renderer->Render(engine.world());
    Image frame = device->ReadPixels();
    int green = 0;
    for (int x = 150; x < 170; ++x)
        for (int y = 80; y < 100; ++y)
            if (NearColor(PixelOf(frame, x, y), kGreen, 60)) ++green;
    EXPECT_GT(green, 20) << "the group's text is drawn over the loose yellow square";
}

} // namespace
