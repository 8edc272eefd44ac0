#pragma once

#include <cstdint>
#include <string_view>

namespace engine {

enum class PlatformKind : std::uint8_t
{
    Desktop,
    Web,
    Phone,
    /// Running inside the design tool (editor builds), on a desktop system.
    DesignTool,
};

/// "Desktop", "Web", "Phone" or "DesignTool".
std::string_view PlatformKindName(PlatformKind kind);

/// What the build runs on, and whether it is a development build.
class PlatformInfo
{
  public:
    /// The kind this build was made for, unless an override is in force. Builds made with the
    /// compile definition CHALICE_DESIGN_TOOL report DesignTool.
    static PlatformKind Kind();
    static PlatformKind BuiltKind();
    /// Lets tests and tools run the code paths of another platform.
    static void OverrideKind(PlatformKind kind);
    static void ClearOverride();

    /// From the compile definition CHALICE_DEVELOPMENT_BUILD (0 or 1) when it is given, otherwise
    /// true in builds without NDEBUG.
    static bool IsDevelopmentBuild();
};

} // namespace engine
