/*
 * Multiplies the object's original scale by the safe frame's ratio, once at a chosen moment and
 * then at a regular frame interval.
 */
#include "portal/shell/safe_frame/local_scale_to_safe_frame_ratio.hpp"

#include "engine/core/transform.hpp"
#include "engine/log/log.hpp"
#include "portal/shell/safe_frame/safe_frame.hpp"

namespace Zelvor::SafeFrame {

void LocalScaleToSafeFrameRatio::Awake()
{
    if (initialRescale != InitialRescale::WhenCreated) return;
    initialLocalScale = transform().localScale;
    captured_ = true;
    RescaleToSafeFrameScaleRatio();
}

void LocalScaleToSafeFrameRatio::OnEnable()
{
    if (!captured_)
    {
        // Captured only once, since on a later enabling the scale already contains the ratio and
        // would be multiplied twice.
        initialLocalScale = transform().localScale;
        captured_ = true;
    }
    frameCounter = everyNthFrame;
    if (initialRescale == InitialRescale::WhenEnabled) RescaleToSafeFrameScaleRatio();
}

void LocalScaleToSafeFrameRatio::Start()
{
    if (initialRescale == InitialRescale::WhenStarted) RescaleToSafeFrameScaleRatio();
}

void LocalScaleToSafeFrameRatio::Update()
{
    // With everyNthFrame at 3, the third update rescales; 1 or less rescales on every update.
    if (--frameCounter > 0) return;
    RescaleToSafeFrameScaleRatio();
    frameCounter = everyNthFrame;
}

void LocalScaleToSafeFrameRatio::RescaleToSafeFrameScaleRatio()
{
    SafeFrame* frame = SafeFrame::SI.Get();
    if (frame == nullptr)
    {
        engine::Log::Error("Instance of SafeFrame Singleton not found.");
        return;
    }
    transform().localScale = initialLocalScale * frame->ScaleRatio;
}

} // namespace Zelvor::SafeFrame
