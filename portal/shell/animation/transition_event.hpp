#pragma once

#include "portal/net/events/event_hub.hpp"

namespace Zelvor::Animation::Events {

struct TransitionEventTraits
{
    enum class Type
    {
        FADE_IN_COMPLETE = 0,
        FADE_OUT_COMPLETE = 1,
    };
    enum class Status
    {
        OK = 0,
        ERROR = 1,
    };
    struct Response
    {
    };
};

/// The transition's object, or nullptr with the error "Transition object is not exist!".
engine::GameObject* TransitionEventOwner();

/// The end of each fade of the transition overlay; lives on the transition's object.
class TransitionEvent
    : public Zelvor::Network::Events::EventHub<TransitionEvent, TransitionEventTraits, &TransitionEventOwner>
{
};

} // namespace Zelvor::Animation::Events
