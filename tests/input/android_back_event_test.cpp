#include "engine/core/game_object.hpp"
#include "engine/input/input.hpp"
#include "engine/platform/platform_info.hpp"
#include "input/android_back_event.hpp"
#include "tests/support/headless_game.hpp"
#include "toolkit/app_exit.hpp"
#include "toolkit/back_key_stack.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace engine;

namespace {

struct BackKeyTest : ::testing::Test
{
    // Declared first and so destroyed last: the subscriptions and the component pointer below
    // refer into its world.
    test_support::HeadlessGame game;
    Input& input = *game.subsystems().input;
    AndroidBackEvent* back = nullptr;
    std::vector<std::string> calls;
    std::vector<Subscription> bindings;

    void SetUp() override
    {
        PlatformInfo::OverrideKind(PlatformKind::Phone);
        AppExit::SetHandler([this] { calls.push_back("exit"); });
        back = &game.world().CreateObject("AndroidBackEvent").AddComponent<AndroidBackEvent>();
        bindings.push_back(back->onAndroidBackButtonDown.Subscribe([this] { calls.push_back("first"); }));
        bindings.push_back(back->onAndroidBackButtonDown.Subscribe([this] { calls.push_back("second"); }));
        game.StepFrames(1);
    }
    void TearDown() override
    {
        PlatformInfo::ClearOverride();
        AppExit::SetHandler(nullptr);
        BackKeyStack::Clear();
    }
    void HoldEscape(int frames)
    {
        input.QueueKey(Key::Escape, true);
        game.StepFrames(frames);
        input.QueueKey(Key::Escape, false);
        game.StepFrames(1);
    }
};

TEST_F(BackKeyTest, OnePressRunsTheHandlersOnceInBindingOrderEvenWhenHeld)
{
    HoldEscape(20);
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));
    HoldEscape(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second", "first", "second"}));
}

TEST_F(BackKeyTest, JustExitTheAppNeverAsksTheHandlers)
{
    back->justExitTheApp = true;
    HoldEscape(3);
    EXPECT_EQ(calls, std::vector<std::string>{"exit"});
}

TEST_F(BackKeyTest, TheWebPagesEscapeStepsBackAsThePhonesKeyDoesAndTheDesktopKindIgnoresIt)
{
    PlatformInfo::OverrideKind(PlatformKind::Desktop);
    HoldEscape(2);
    EXPECT_TRUE(calls.empty());
    back->InvokeEventAction(); // the operation itself works everywhere
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));

    calls.clear();
    PlatformInfo::OverrideKind(PlatformKind::Web);
    HoldEscape(2);
    EXPECT_EQ(calls, (std::vector<std::string>{"first", "second"}));
}

TEST_F(BackKeyTest, APanelOpenAboveTheSceneTakesThePressFirstTheNewestOneFirst)
{
    int menu = 0;
    int overlay = 0;
    BackKeyStack::Push(&menu, [&] {
        calls.push_back("menu");
        BackKeyStack::Remove(&menu);
    });
    BackKeyStack::Push(&overlay, [&] {
        calls.push_back("overlay");
        BackKeyStack::Remove(&overlay);
    });
    HoldEscape(1);
    HoldEscape(1);
    HoldEscape(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"overlay", "menu", "first", "second"}));
}

TEST_F(BackKeyTest, OtherKeysDoNothing)
{
    game.PressKey(Key::Backspace);
    game.PressKey(Key::Space);
    EXPECT_TRUE(calls.empty());
}

} // namespace
