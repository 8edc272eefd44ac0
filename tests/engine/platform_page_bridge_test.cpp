/*
 * Tests a page bridge with no page present: messages going in to world objects, and calls and
 * views going out. Inward, Deliver hands a message to the receiver components of the object it
 * names and returns how many took it. Views are functions stored under a key and run on each
 * request. The bridge is used through static calls, so a test has to undo what it registers.
 */
#include "engine/core/component.hpp"
#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"
#include "engine/platform/page_bridge.hpp"
#include "tests/support/headless_engine.hpp"

#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Takes SoundMute and refuses the rest; its return value decides whether Deliver counts it.
class Recorder : public engine::Component, public engine::PageMessageReceiver
{
  public:
    std::vector<std::string> received;
    bool ReceivePageMessage(std::string_view method, const std::string& value) override
    {
        if (method != "SoundMute") return false;
        received.push_back(value);
        return true;
    }
};

TEST(PageBridge, MessagesReachTheNamedObjectsReceiversByMethod)
{
    test_support::HeadlessEngine headless;
    auto& world = headless.engine().world();
    auto& host = world.CreateObject("Quibo");
    auto& first = host.AddComponent<Recorder>();
    auto& second = host.AddComponent<Recorder>();
    auto& other = world.CreateObject("Other").AddComponent<Recorder>();

    EXPECT_EQ(engine::PageBridge::Deliver("Quibo", "SoundMute", "true"), 2);
    EXPECT_EQ(first.received, std::vector<std::string>{"true"});
    EXPECT_EQ(second.received, std::vector<std::string>{"true"});
    EXPECT_TRUE(other.received.empty());

    EXPECT_EQ(engine::PageBridge::Deliver("Quibo", "NoSuchMethod", ""), 0);
    EXPECT_EQ(engine::PageBridge::Deliver("Nobody", "SoundMute", "false"), 0);
    host.SetActive(false);
    EXPECT_EQ(engine::PageBridge::Deliver("Quibo", "SoundMute", "false"), 0); // inactive objects take nothing
    // None of the three later deliveries added a value.
    EXPECT_EQ(first.received.size(), 1u);
}

TEST(PageBridge, WithoutAPageOutwardCallsAnswerEmpty)
{
    EXPECT_FALSE(engine::PageBridge::Available());
    EXPECT_EQ(engine::PageBridge::Call("GetToken"), "");
}

} // namespace

TEST(PageBridge, ViewsAreMadeWhenAskedAndCanBeReplacedOrRemoved)
{
    int made = 0;
    // The function holds made by reference, so it must be replaced or removed before this test
    // returns.
    engine::PageBridge::SetView("test-view", [&made] { return "{\"made\":" + std::to_string(++made) + "}"; });
    EXPECT_EQ(made, 0) << "a view is made only when the page asks";
    EXPECT_EQ(engine::PageBridge::View("test-view"), "{\"made\":1}");
    EXPECT_EQ(engine::PageBridge::View("test-view"), "{\"made\":2}");
    EXPECT_EQ(engine::PageBridge::View("no-such-view"), "");

    engine::PageBridge::SetView("test-view", [] { return std::string("replaced"); });
    EXPECT_EQ(engine::PageBridge::View("test-view"), "replaced");
    // An empty function removes the view, and the key then answers like an unknown one.
    engine::PageBridge::SetView("test-view", {});
    EXPECT_EQ(engine::PageBridge::View("test-view"), "");
    EXPECT_EQ(made, 2);
}
