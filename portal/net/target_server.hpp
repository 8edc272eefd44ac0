#pragma once

namespace Zelvor::Network {

/// Which portal host the client talks to. Other values can occur and give no URL.
enum class TargetServer : int
{
    PRODUCTION = 0,
    TEST = 1,
};

} // namespace Zelvor::Network
