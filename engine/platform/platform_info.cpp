/*
 * Settles the platform kind and build type by preprocessor checks, and lets one process-wide
 * atomic value replace the kind at run time.
 */
#include "engine/platform/platform_info.hpp"

#include <atomic>

namespace engine {
namespace {
// -1 while no override is set; otherwise the overriding kind's value.
std::atomic<int> overrideKind{-1};
} // namespace

std::string_view PlatformKindName(PlatformKind kind)
{
    switch (kind)
    {
    case PlatformKind::Desktop:
        return "Desktop";
    case PlatformKind::Web:
        return "Web";
    case PlatformKind::Phone:
        return "Phone";
    case PlatformKind::DesignTool:
        return "DesignTool";
    }
    // Reached only by a value outside the enumerators, such as one cast from an unrelated integer.
    return "Unknown";
}

PlatformKind PlatformInfo::BuiltKind()
{
#if defined(CHALICE_DESIGN_TOOL)
    // Tested first, since such a build would otherwise report the system it is compiled for.
    return PlatformKind::DesignTool;
#elif defined(__EMSCRIPTEN__)
    return PlatformKind::Web;
#elif defined(__ANDROID__) || (defined(__APPLE__) && defined(TARGET_OS_IPHONE) && TARGET_OS_IPHONE)
    return PlatformKind::Phone;
#else
    return PlatformKind::Desktop;
#endif
}

PlatformKind PlatformInfo::Kind()
{
    // Loaded once, so a ClearOverride on another thread cannot fall between the test and the cast
    // and turn -1 into a kind.
    int value = overrideKind.load();
    return value < 0 ? BuiltKind() : static_cast<PlatformKind>(value);
}

void PlatformInfo::OverrideKind(PlatformKind kind)
{
    overrideKind.store(static_cast<int>(kind));
}

void PlatformInfo::ClearOverride()
{
    overrideKind.store(-1);
}

bool PlatformInfo::IsDevelopmentBuild()
{
#if defined(CHALICE_DEVELOPMENT_BUILD)
    return CHALICE_DEVELOPMENT_BUILD != 0;
#elif defined(NDEBUG)
    return false;
#else
    return true;
#endif
}

} // namespace engine
