#pragma once

#include "portal/shell/shell_event_hub.hpp"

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

/// The hosting page's answers; lives on the host object.
class IntegrativeContainerEvent : public ShellEventHub<IntegrativeContainerEvent, IntegrativeContainerEventTraits>
{
  public:
    /// The host object, or nullptr with the warning "Quibo prefab is missing!".
    static engine::GameObject* FindHost();
};

} // namespace Zelvor::Events
