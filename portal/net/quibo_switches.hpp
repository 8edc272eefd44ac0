#pragma once

#include "engine/core/handle.hpp"

namespace Zelvor {

namespace Network {
class RestAPI;
}

/// Values are stored and compared as integers; other values can occur and are handled.
enum class TargetPlatform : int
{
    WEBGL = 0,
    MOBILE = 1,
};

enum class NetworkServicesStatus : int
{
    DISABLED = 0,
    ENABLED = 1,
};

/// The host's process-wide switches that the services client reads. The host singleton sets them
/// once at start-up; until then they hold their zero values.
struct QuiboSwitches
{
    static inline TargetPlatform Platform = TargetPlatform::WEBGL;
    static inline NetworkServicesStatus NetworkServices = NetworkServicesStatus::DISABLED;
    /// The registered client root; reads empty once that root is destroyed.
    static inline engine::Handle<Network::RestAPI> restApi;

    /// Back to the start values (a new run in the same process, tests).
    static void Reset()
    {
        Platform = TargetPlatform::WEBGL;
        NetworkServices = NetworkServicesStatus::DISABLED;
        restApi.Reset();
    }
};

} // namespace Zelvor
