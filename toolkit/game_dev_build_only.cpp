/*
 * Deactivates its object on enable unless this is a development build.
 */
#include "toolkit/game_dev_build_only.hpp"

#include "engine/core/game_object.hpp"
#include "engine/platform/platform_info.hpp"

void GameDevBuildOnly::OnEnable()
{
    if (!engine::PlatformInfo::IsDevelopmentBuild()) gameObject().SetActive(false);
}
