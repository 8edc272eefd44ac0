// The input script played into a headless engine, frame by frame.
#include "engine/input/input.hpp"
#include "engine/log/log.hpp"
#include "engine/script/script_player.hpp"
#include "tests/support/headless_engine.hpp"

#include <algorithm>
#include <gtest/gtest.h>

using namespace engine;

namespace {

struct ScriptedInput : ::testing::Test
{
    // Input is registered first, so each script player added later has it in place to feed. The
    // body assignment runs after the nullptr initializer below, so tests see a valid pointer.
    explicit ScriptedInput() { input = &headless.engine().AddSubsystem<Input>(); }

    ScriptPlayer& Play(const std::string& text)
    {
        auto parsed = ParseInputScript(text);
        // The failure message is built on failure alone, so errors.front() is not reached for a
        // script that parsed without errors.
        EXPECT_TRUE(parsed.Ok()) << parsed.errors.front();
        return headless.engine().AddSubsystem<ScriptPlayer>(std::move(parsed.commands), nullptr);
    }

    test_support::HeadlessEngine headless;
    Input* input = nullptr;
};

TEST_F(ScriptedInput, HeldKeysStayDownUntilReleased)
{
    Play("key-down right\nframes 5\nkey-up right\n");
    headless.StepFrames(2);
    EXPECT_TRUE(input->KeyHeld(Key::Right));
    // Two frames plus these five make seven, which still falls inside the script's wait; the
    // release shows by frame nine.
    headless.StepFrames(5);
    EXPECT_TRUE(input->KeyHeld(Key::Right)) << "still held while the script waits";
    headless.StepFrames(2);
    EXPECT_FALSE(input->KeyHeld(Key::Right));
}

TEST_F(ScriptedInput, MoveHoversWithoutPressing)
{
    Play("move 300 200\n");
    headless.StepFrames(2);
    EXPECT_EQ(input->PointerPosition(), Vec2(300, 200));
    EXPECT_FALSE(input->PointerHeld());
}

TEST_F(ScriptedInput, FingersTouchMoveAndLiftByTheirIds)
{
    auto& player = Play("touch-down 0 100 100\ntouch-down 1 500 300\ntouch-move 1 520 310\n");
    headless.StepUntil([&] { return player.Finished(); });
    headless.StepFrames(1);
    ASSERT_EQ(input->Touches().size(), 2u);
    // The finger is looked up by id because the order of Touches() is not something the test
    // relies on.
    const auto second = std::find_if(input->Touches().begin(), input->Touches().end(),
                                     [](const Touch& touch) { return touch.fingerId == 1; });
    ASSERT_NE(second, input->Touches().end());
    EXPECT_EQ(second->position, Vec2(520, 310));
    EXPECT_TRUE(input->PointerHeld()) << "the first finger is the primary pointer";

    // A second player lifts fingers that the first put down: touch state lives in Input and
    // outlasts the script that made it.
    auto& lift = Play("touch-up 0 100 100\ntouch-up 1 520 310\n");
    headless.StepUntil([&] { return lift.Finished(); });
    headless.StepFrames(2);
    EXPECT_TRUE(input->Touches().empty());
    EXPECT_FALSE(input->PointerHeld());
}

TEST_F(ScriptedInput, AnExpectedLogLineThatIsMissingFailsTheRunNamingTheLine)
{
    LogCapture log;
    auto& player = Play("expect-log shuffled\nframes 1\nexpect-log Deck dealt\nframes 1\n");
    // Logged after the player exists but before any frame runs, so the first expectation is met
    // when it is checked.
    Log::Info("Deck shuffled");
    headless.StepUntil([&] { return headless.engine().QuitRequested(); }, 10);
    EXPECT_TRUE(player.Failed());
    EXPECT_EQ(headless.engine().ExitCode(), 1);
    EXPECT_TRUE(log.Contains(LogLevel::Error, "Script line 3: no log line contains \"Deck dealt\""));
    EXPECT_EQ(log.Texts(LogLevel::Error).size(), 1u) << "the line that was logged passes";
}

} // namespace
