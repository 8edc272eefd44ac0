/*
 * Refits the camera's half height to the frame's larger need: at a 4:3 aspect, 16 by 9 gives
 * max(4.5, 6) = 6.
 */
#include "battle_view/design_frame_fit.hpp"

#include "engine/core/game_object.hpp"
#include "engine/render/camera.hpp"

#include <algorithm>

void DesignFrameFit::Fit()
{
    auto* camera = gameObject().GetComponent<engine::Camera>();
    if (!camera || frameSize.y <= 0.0f) return;
    const float aspect = camera->Aspect();
    if (!(aspect > 0.0f)) return;
    const float halfHeight = 0.5f * frameSize.y;
    camera->orthographicSize = std::max(halfHeight, 0.5f * frameSize.x / aspect);
}
