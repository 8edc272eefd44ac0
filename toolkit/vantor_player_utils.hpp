#pragma once
#include "engine/platform/platform_info.hpp"

/// What the portal's player runs on.
class VantorPlayerUtils
{
  public:
    /// True in the phone build and in the desktop builds that stand in for it (the player's data
    /// folder, no hosting page); false in the web build.
    static bool MobilePlatform() { return engine::PlatformInfo::Kind() != engine::PlatformKind::Web; }
};
