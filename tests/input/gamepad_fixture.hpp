/*
 * Builds a complete on-screen gamepad in a headless game and offers finger gestures on it. The
 * constructor creates the objects inside one setup scope and then steps two frames, so a test
 * starts with a running scene. Tests take a centre from the stick or button, pass it to HoldAt,
 * read the controller's fields and lift the finger with Release, which reuses the position HoldAt
 * stored.
 */
#pragma once
#include "engine/core/world.hpp"
#include "engine/input/input.hpp"
#include "engine/render/sprite.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/ui_image.hpp"
#include "input/gamepad/game_controller.hpp"
#include "input/gamepad/touch_controller.hpp"
#include "input/gamepad/touch_input.hpp"
#include "tests/support/headless_game.hpp"

#include <functional>

namespace test_support {

/// The gamepad as a scene places it: a canvas, the controller object with the TouchController and
/// GameController, its first child with the stick (left half) and the button (right half).
class GamepadScene
{
  public:
    // `configure` runs on the TouchController before the GameController, stick and button exist,
    // still inside the setup scope. Settings that must be there from the start belong in it; an
    // empty function is skipped.
    explicit GamepadScene(const std::function<void(GameInputController::TouchController&)>& configure = {})
    {
        using namespace engine;
        {
            World::SetupScope scope(world());
            GameObject& canvas = world().CreateObject("Canvas");
            canvas.AddComponent<Canvas>();
            GameObject& pad = world().CreateObject("Gamepad", &canvas);
            RectTransform::Of(pad).Stretch();
            auto& touch = pad.AddComponent<GameInputController::TouchController>();
            touch.spriteHandleDefault = Picture({200, 200, 200, 255});
            touch.spriteHandleDirection = Picture({255, 0, 0, 255});
            touch.spriteTriggerPress = Picture({0, 0, 255, 255});
            if (configure) configure(touch);
            pad.AddComponent<GameInputController::GameController>();
            // Has to stay the pad's first child: the platform test looks it up as Child(0) to see
            // whether the controls are switched on.
            GameObject& controls = world().CreateObject("Controls", &pad);
            RectTransform::Of(controls).Stretch();
            stick_ = &AddElement(controls, "Stick", {0.0f, 0.0f}, {0.5f, 1.0f});
            button_ = &AddElement(controls, "Button", {0.5f, 0.0f}, {1.0f, 1.0f});
        }
        game.StepFrames(2);
    }

    engine::World& world() { return game.world(); }
    engine::Input& input() { return *game.subsystems().input; }
    GameInputController::TouchController& touch()
    {
        return *world().FindObjectOfType<GameInputController::TouchController>();
    }
    GameInputController::GameController& controller()
    {
        return *world().FindObjectOfType<GameInputController::GameController>();
    }

    engine::Vec2 StickCentre() { return Centre(*stick_); }
    engine::Vec2 ButtonCentre() { return Centre(*button_); }

    /// Puts a finger down at `at`, moves it by `offset` over a few frames and keeps it there.
    void HoldAt(engine::Vec2 at, engine::Vec2 offset)
    {
        input().QueuePointerMove(at);
        input().QueuePointerDown(at);
        game.StepFrames(1);
        // Spreads the offset over four frames, so {-80, 0} passes through -20, -40 and -60 before
        // it is reached. With the frame before and the one after, the finger has been down for six
        // frames on return.
        for (int i = 1; i <= 4; ++i)
        {
            input().QueuePointerMove(at + offset * (static_cast<float>(i) / 4.0f));
            game.StepFrames(1);
        }
        held_ = at + offset;
        game.StepFrames(1);
    }
    void Release()
    {
        // Lifts the finger where HoldAt left it, so it is meant to follow a HoldAt; before the
        // first one the position is {0, 0}.
        input().QueuePointerUp(held_);
        game.StepFrames(1);
    }

    HeadlessGame game;

  private:
    static engine::Sprite Picture(engine::Color32 color)
    {
        return engine::Sprite::Create(std::make_shared<engine::Texture>(16, 16, color));
    }
    engine::GameObject& AddElement(engine::GameObject& parent, const char* name, engine::Vec2 min, engine::Vec2 max)
    {
        using namespace engine;
        GameObject& element = world().CreateObject(name, &parent);
        RectTransform::Of(element).Set(min, max, {0.5f, 0.5f}, {0.0f, 0.0f}, {0.0f, 0.0f});
        element.AddComponent<UiImage>().color = {1.0f, 1.0f, 1.0f, 0.0f}; // takes the pointer, draws nothing
        GameObject& skin = world().CreateObject("Skin", &element);
        // The skin is a child of the element; with raycasts on, it could take the pointer from its
        // parent, which carries the TouchInput.
        skin.AddComponent<UiImage>().raycastTarget = false;
        element.AddComponent<GameInputController::TouchInput>();
        return element;
    }
    static engine::Vec2 Centre(engine::GameObject& element)
    {
        const engine::Rect r = engine::RectTransform::Of(element).ScreenRect();
        return {r.x + r.width * 0.5f, r.y + r.height * 0.5f};
    }

    engine::Vec2 held_{0.0f};
    // Owned by the world, which outlives every use here.
    engine::GameObject* stick_ = nullptr;
    engine::GameObject* button_ = nullptr;
};

} // namespace test_support
