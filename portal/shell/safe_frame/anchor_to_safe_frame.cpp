/*
 * Recomputes an object's anchors, position and scale from the safe frame every late frame and
 * writes them only when they differ from the last result. Each pass starts from the design
 * captured in Awake, not from the current values, so the scaling does not build up.
 */
#include "portal/shell/safe_frame/anchor_to_safe_frame.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/transform.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/rect_transform.hpp"
#include "portal/shell/safe_frame/safe_frame.hpp"

#include <algorithm>

namespace Zelvor::SafeFrame {

namespace {

engine::Canvas* RootCanvasAbove(const engine::GameObject& object)
{
    for (const engine::GameObject* o = object.Parent(); o != nullptr; o = o->Parent())
        if (engine::Canvas* canvas = o->GetComponent<engine::Canvas>(); canvas != nullptr && canvas->IsRoot())
            return canvas;
    return nullptr;
}

} // namespace

void AnchorToSafeFrame::Awake()
{
    const engine::RectTransform& rect = engine::RectTransform::Of(gameObject());
    design_ = {rect.anchorMin(), rect.anchorMax(), rect.anchoredPosition(), transform().localScale};
    applied_ = design_;
    captured_ = true;
}

void AnchorToSafeFrame::OnEnable()
{
    // Before Awake has captured the design, the default placement would be applied instead.
    if (captured_) Follow();
}

void AnchorToSafeFrame::LateUpdate()
{
    Follow();
}

AnchorToSafeFrame::Placement AnchorToSafeFrame::Target() const
{
    const SafeFrame* frame = SafeFrame::SI.Get();
    const engine::Canvas* canvas = RootCanvasAbove(gameObject());
    if (frame == nullptr || frame->gameObject().IsBeingDestroyed() || canvas == nullptr) return design_;
    // Such a canvas is the frame already.
    if (canvas->fitReferenceFrame) return design_;
    const engine::Vec2 view = frame->CameraDimensions;
    const engine::Vec2 reference = canvas->referenceResolution;
    // Guards the divisions below; written as negated comparisons so that NaN is refused as well as
    // zero.
    if (!(view.x > 0.0f) || !(view.y > 0.0f) || !(reference.x > 0.0f) || !(reference.y > 0.0f)) return design_;

    // The frame as a part of the view, which the canvas covers.
    const engine::Vec2 part = glm::clamp(frame->FrameDimensions / view, engine::Vec2(0.0f), engine::Vec2(1.0f));
    // The frame is centred: a 1600 by 900 frame in a 2000 by 900 view gives part (0.8, 1) and low
    // (0.1, 0), so a designed anchor x of 1 lands at 0.9.
    const engine::Vec2 low = (engine::Vec2(1.0f) - part) * 0.5f;
    const engine::Vec2 frameInCanvas = part * canvas->Size();
    const float scale = std::min(frameInCanvas.x / reference.x, frameInCanvas.y / reference.y);
    Placement target;
    target.anchorMin = low + design_.anchorMin * part;
    target.anchorMax = low + design_.anchorMax * part;
    target.position = design_.position * scale;
    target.scale = {design_.scale.x * scale, design_.scale.y * scale, design_.scale.z};
    return target;
}

void AnchorToSafeFrame::Follow()
{
    const Placement target = Target();
    if (target == applied_) return;
    applied_ = target;
    engine::RectTransform& rect = engine::RectTransform::Of(gameObject());
    transform().localScale = target.scale;
    // Pivot and size are read back from the object, so changes made to them elsewhere survive.
    rect.Set(target.anchorMin, target.anchorMax, rect.pivot(), target.position, rect.sizeDelta());
}

} // namespace Zelvor::SafeFrame
