/*
 * Checks who is called when listeners come and go. A listener lasts as long as its Subscription,
 * so the tests end subscriptions by scope, by reset and by Cancel, and read the recorded calls to
 * see the effect. The last test reverses the lifetimes and destroys the event first.
 */
#include "engine/core/event.hpp"

#include <gtest/gtest.h>
#include <optional>
#include <vector>

using engine::Event;
using engine::Subscription;

TEST(Event, ListenersRunInOrderAndLeaveWithTheirSubscription)
{
    Event<int> event;
    std::vector<int> calls;
    Subscription a = event.Subscribe([&](int v) { calls.push_back(v); });
    {
        Subscription b = event.Subscribe([&](int v) { calls.push_back(v * 10); });
        event.Invoke(1);
    }
    event.Invoke(2);
    EXPECT_EQ(calls, (std::vector<int>{1, 10, 2}));
    EXPECT_EQ(event.ListenerCount(), 1u);
}

TEST(Event, ChangesDuringAnInvocation)
{
    Event<> event;
    std::vector<char> calls;
    // Declared before the first listener, which captures both by reference: during its call it
    // ends one subscription and fills the other.
    std::optional<Subscription> late;
    std::optional<Subscription> second;
    Subscription first = event.Subscribe([&] {
        calls.push_back('a');
        second.reset();                                                   // removed before its turn: not called
        if (!late) late = event.Subscribe([&] { calls.push_back('c'); }); // first heard next time
    });
    second = event.Subscribe([&] { calls.push_back('b'); });
    event.Invoke();
    EXPECT_EQ(calls, (std::vector<char>{'a'}));
    event.Invoke();
    EXPECT_EQ(calls, (std::vector<char>{'a', 'a', 'c'}));
}

TEST(Event, ASubscriptionMayOutliveItsEvent)
{
    Subscription kept;
    {
        Event<> event;
        kept = event.Subscribe([] {});
    }
    kept.Cancel(); // must not touch the destroyed event
    SUCCEED();
}
