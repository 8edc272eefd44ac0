#pragma once
#include "engine/core/math.hpp"
#include "engine/core/standard_subsystem.hpp"

#include <array>
#include <string>
#include <vector>

namespace engine {

enum class Key
{
    Left,
    Right,
    Up,
    Down,
    Space,
    Enter,
    Escape, // also the phone's back key
    Backspace,
    Tab,
    F11,
    Alt, // either Alt key
    S,
    Digit1, // the digits of the top row and of the keypad
    Digit2,
    Digit3,
    Digit4,
    Count
};

enum class TouchPhase
{
    Began,
    Moved,
    Stationary,
    Ended,
    Canceled
};

struct Touch
{
    int fingerId = 0;
    Vec2 position; // window pixels, origin top-left
    TouchPhase phase = TouchPhase::Began;
};

/// What the player does this frame: the primary pointer (mouse button 0 or the first touch),
/// touches and keys. The platform backend (or a test, or a script) feeds it events between frames;
/// BeginFrame turns them into this frame's state.
class Input : public StandardSubsystem<Input>
{
  public:
    // Read by game code.
    Vec2 PointerPosition() const { return pointer_; }
    bool PointerHeld() const { return pointerHeld_; }
    bool PointerWentDown() const { return pointerDown_; }
    bool PointerWentUp() const { return pointerUp_; }
    const std::vector<Touch>& Touches() const { return touches_; }
    bool KeyHeld(Key key) const { return keys_[Index(key)].held; }
    bool KeyWentDown(Key key) const { return keys_[Index(key)].down; }
    bool KeyWentUp(Key key) const { return keys_[Index(key)].up; }
    /// Text typed this frame (UTF-8), for text inputs.
    const std::string& TypedText() const { return typed_; }

    // Fed by the backend, tests and scripts; takes effect at the next frame.
    void QueuePointerMove(Vec2 position);
    void QueuePointerDown(Vec2 position);
    void QueuePointerUp(Vec2 position);
    void QueueTouch(int fingerId, Vec2 position, TouchPhase phase);
    void QueueKey(Key key, bool down);
    void QueueText(const std::string& utf8);

    void BeginFrame(Engine& engine) override;

  private:
    static std::size_t Index(Key key) { return static_cast<std::size_t>(key); }

    struct KeyState
    {
        bool held = false;
        bool down = false;
        bool up = false;
    };
    enum class EventKind
    {
        Move,
        Down,
        Up,
        Touch,
        Key,
        Text
    };
    struct Event
    {
        EventKind kind;
        Vec2 position{};
        int fingerId = 0;
        TouchPhase phase = TouchPhase::Began;
        Key key = Key::Space;
        bool down = false;
        std::string text;
    };

    void Queue(Event event) { queue_.push_back(std::move(event)); }
    void ApplyTouch(const Event& event);
    Touch* FindTouch(int fingerId);
    void PressPointer(Vec2 position);
    void ReleasePointer(Vec2 position);

    std::vector<Event> queue_;
    Vec2 pointer_{0.0f};
    bool pointerHeld_ = false;
    bool pointerDown_ = false;
    bool pointerUp_ = false;
    std::vector<Touch> touches_;
    // A touch that began and ended within one frame shows Began in that frame and Ended in the next,
    // so readers of either phase see it.
    std::vector<int> deferredTouchEnds_;
    // The finger that drives the primary pointer, or -1.
    int primaryFinger_ = -1;
    std::array<KeyState, static_cast<std::size_t>(Key::Count)> keys_{};
    std::string typed_;
};

} // namespace engine
