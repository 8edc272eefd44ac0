/*
 * Collects raw pointer, touch and key events in a queue and turns them into one frame's state in
 * BeginFrame. Held state carries over between frames, while the went-down and went-up flags and
 * typed text are reset before the queue is replayed in arrival order. The first touch also drives
 * the primary pointer, through the same press and release steps as the mouse.
 */
#include "engine/input/input.hpp"

#include <algorithm>

namespace engine {

void Input::QueuePointerMove(Vec2 position)
{
    Event event{};
    event.kind = EventKind::Move;
    event.position = position;
    Queue(std::move(event));
}

void Input::QueuePointerDown(Vec2 position)
{
    Event event{};
    event.kind = EventKind::Down;
    event.position = position;
    Queue(std::move(event));
}

void Input::QueuePointerUp(Vec2 position)
{
    Event event{};
    event.kind = EventKind::Up;
    event.position = position;
    Queue(std::move(event));
}

void Input::QueueTouch(int fingerId, Vec2 position, TouchPhase phase)
{
    Event event{};
    event.kind = EventKind::Touch;
    event.position = position;
    event.fingerId = fingerId;
    event.phase = phase;
    Queue(std::move(event));
}

void Input::QueueKey(Key key, bool down)
{
    // Count is the size of keys_, so letting it through would index one past the end in
    // BeginFrame.
    if (key == Key::Count) return;
    Event event{};
    event.kind = EventKind::Key;
    event.key = key;
    event.down = down;
    Queue(std::move(event));
}

void Input::QueueText(const std::string& utf8)
{
    if (utf8.empty()) return;
    Event event{};
    event.kind = EventKind::Text;
    event.text = utf8;
    Queue(std::move(event));
}

Touch* Input::FindTouch(int fingerId)
{
    auto found = std::find_if(touches_.begin(), touches_.end(), [&](const Touch& t) { return t.fingerId == fingerId; });
    return found == touches_.end() ? nullptr : &*found;
}

void Input::PressPointer(Vec2 position)
{
    pointer_ = position;
    // A repeated press while held moves the pointer but is not a new press. Press and release
    // within one frame leave both edge flags set and the held flag false.
    if (!pointerHeld_) pointerDown_ = true;
    pointerHeld_ = true;
}

void Input::ReleasePointer(Vec2 position)
{
    pointer_ = position;
    if (pointerHeld_) pointerUp_ = true;
    pointerHeld_ = false;
}

void Input::ApplyTouch(const Event& event)
{
    Touch* touch = FindTouch(event.fingerId);
    const bool ends = event.phase == TouchPhase::Ended || event.phase == TouchPhase::Canceled;
    if (touch == nullptr || touch->phase == TouchPhase::Ended || touch->phase == TouchPhase::Canceled)
    {
        // A finger that was not down (or a lost Began) starts a new touch here.
        if (touch != nullptr) touches_.erase(touches_.begin() + (touch - touches_.data()));
        touches_.push_back(Touch{event.fingerId, event.position, TouchPhase::Began});
        touch = &touches_.back();
        // Only a finger that lands alone becomes primary. If finger 0 lifts while finger 1 stays
        // down, neither finger 1 nor a newly landed finger 2 takes over the pointer.
        if (primaryFinger_ < 0 && touches_.size() == 1)
        {
            primaryFinger_ = event.fingerId;
            PressPointer(event.position);
        }
        // An end with no known start carries on, showing Began now and its end next frame.
        if (!ends) return;
    }

    touch->position = event.position;
    if (event.phase == TouchPhase::Began)
        std::erase(deferredTouchEnds_, event.fingerId); // the finger came back down: it goes on
    const bool primary = event.fingerId == primaryFinger_;
    if (ends)
    {
        // Began here means the touch started this frame. Its end is put off, and BeginFrame later
        // reports it as Ended, even for a cancel.
        if (touch->phase == TouchPhase::Began)
            deferredTouchEnds_.push_back(event.fingerId);
        else
            touch->phase = event.phase;
        if (primary)
        {
            // The pointer is released at once, even when the touch's own end is deferred.
            primaryFinger_ = -1;
            ReleasePointer(event.position);
        }
        return;
    }
    // A move in the starting frame updates the position but leaves Began visible.
    if (event.phase == TouchPhase::Moved && touch->phase != TouchPhase::Began) touch->phase = TouchPhase::Moved;
    if (primary) pointer_ = event.position;
}

void Input::BeginFrame(Engine& /*engine*/)
{
    pointerDown_ = false;
    pointerUp_ = false;
    for (auto& key : keys_)
    {
        key.down = false;
        key.up = false;
    }
    typed_.clear();

    // Ended touches last one frame; the rest stand still until an event says otherwise.
    std::erase_if(touches_,
                  [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; });
    for (auto& touch : touches_)
        touch.phase = TouchPhase::Stationary;
    // Runs after the removal above; any earlier, these touches would be erased before a reader saw
    // them end.
    for (int fingerId : deferredTouchEnds_)
        if (Touch* touch = FindTouch(fingerId)) touch->phase = TouchPhase::Ended;
    deferredTouchEnds_.clear();

    // Handlers may queue more input while this frame runs; that waits for the next frame.
    std::vector<Event> events;
    events.swap(queue_);
    for (const Event& event : events)
    {
        switch (event.kind)
        {
        case EventKind::Move:
            pointer_ = event.position;
            break;
        case EventKind::Down:
            PressPointer(event.position);
            break;
        case EventKind::Up:
            ReleasePointer(event.position);
            break;
        case EventKind::Touch:
            ApplyTouch(event);
            break;
        case EventKind::Key:
        {
            KeyState& key = keys_[Index(event.key)];
            // Key repeats arrive while held is already true, so they do not count as fresh
            // presses.
            if (event.down && !key.held) key.down = true;
            if (!event.down && key.held) key.up = true;
            key.held = event.down;
            break;
        }
        case EventKind::Text:
            typed_ += event.text;
            break;
        }
    }
}

} // namespace engine
