/*
 * Acts out player input against a headless game and looks at the result. Each action queues events
 * on the input subsystem and then steps frames, so the queued input has had a frame to take effect
 * when the call returns. Pixel reads and saved pictures all go through one read-back of the render
 * device.
 */
#include "tests/support/headless_game.hpp"

#include "engine/input/input.hpp"
#include "engine/platform/render_device.hpp"

#include <gtest/gtest.h>

namespace test_support {

HeadlessGame::HeadlessGame(engine::EngineConfig config) : HeadlessEngine(std::move(config))
{
    // The fatal gtest assertions return from the function, which a constructor cannot do, so this
    // records a failure instead.
    if (!engine::AddStandardSubsystems(engine(), {}, subsystems_))
        ADD_FAILURE() << "the headless subsystems could not be set up";
}

void HeadlessGame::Click(engine::Vec2 position)
{
    subsystems_.input->QueuePointerMove(position);
    subsystems_.input->QueuePointerDown(position);
    // Press and release go into separate frames, so the game sees a frame with the pointer held.
    StepFrames(1);
    subsystems_.input->QueuePointerUp(position);
    StepFrames(1);
}

void HeadlessGame::Drag(engine::Vec2 from, engine::Vec2 to, int frames, int holdFrames)
{
    subsystems_.input->QueuePointerMove(from);
    subsystems_.input->QueuePointerDown(from);
    StepFrames(1);
    for (int i = 1; i <= frames; ++i)
    {
        // With 12 frames the pointer stands at 1/12, 2/12 and so on of the way, and the last move
        // lands on the end point before the release. With 0 frames the loop is skipped.
        subsystems_.input->QueuePointerMove(from + (to - from) * (static_cast<float>(i) / static_cast<float>(frames)));
        StepFrames(1);
    }
    StepFrames(holdFrames);
    subsystems_.input->QueuePointerUp(to);
    StepFrames(1);
}

void HeadlessGame::PressKey(engine::Key key)
{
    subsystems_.input->QueueKey(key, true);
    StepFrames(1);
    subsystems_.input->QueueKey(key, false);
    StepFrames(1);
}

void HeadlessGame::Type(const std::string& text)
{
    subsystems_.input->QueueText(text);
    StepFrames(1);
}

engine::Image HeadlessGame::Frame()
{
    return subsystems_.device ? subsystems_.device->ReadPixels() : engine::Image{};
}

std::array<int, 4> HeadlessGame::PixelAt(int x, int y)
{
    const engine::Image frame = Frame();
    // Channels run from 0 to 255, so -1 cannot be mistaken for a colour.
    if (x < 0 || y < 0 || x >= frame.width || y >= frame.height) return {-1, -1, -1, -1};
    const std::uint8_t* p = frame.Pixel(x, y);
    return {p[0], p[1], p[2], p[3]};
}

bool HeadlessGame::SaveFrame(const std::string& path)
{
    return engine::SavePng(Frame(), path);
}

} // namespace test_support
