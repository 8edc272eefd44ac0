#pragma once
#include "engine/platform/platform_info.hpp"

/// What the portal's player runs on.
class VantorPlayerUtils
{
  public:
    /// True in the phone build.
    static bool MobilePlatform() { return engine::PlatformInfo::Kind() == engine::PlatformKind::Phone; }
};
