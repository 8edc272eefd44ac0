#pragma once

#include "portal/net/events/event_hub.hpp"

namespace Zelvor::Events {

struct IntegrativeContainerEventTraits
{
    enum class Type
    {
        CONTEST_FORM_CLOSED = 0,
    };
    enum class Status
    {
        OK = 0,
        ERROR = 1,
    };
    struct Response
    {
        Status status = Status::OK;
    };
};

/// The host object, or nullptr with the warning "Quibo prefab is missing!".
engine::GameObject* IntegrativeContainerEventOwner();

/// The hosting page's answers; lives on the host object.
class IntegrativeContainerEvent
    : public Network::Events::EventHub<IntegrativeContainerEvent, IntegrativeContainerEventTraits,
                                       &IntegrativeContainerEventOwner>
{
};

} // namespace Zelvor::Events
