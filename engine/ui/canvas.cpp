/*
 * Fits a canvas to the output. A root canvas derives a scale and a size from the screen, writes
 * them to its own RectTransform and Transform, and then has its children laid out inside that
 * rectangle. Enabled canvases also keep themselves in a list held by their world, from which
 * RootCanvases builds the drawing order.
 */
#include "engine/ui/canvas.hpp"

#include "engine/core/game_object.hpp"
#include "engine/core/world.hpp"
#include "engine/render/screen.hpp"
#include "engine/ui/rect_transform.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {
struct CanvasRegistry
{
    std::vector<Canvas*> canvases;
};
std::uint64_t nextCreationOrder = 1;
} // namespace

Canvas::Canvas() : creationOrder_(nextCreationOrder++) {}

Canvas::~Canvas()
{
    // Covers a canvas destroyed while still listed, which would leave a dangling pointer; after
    // OnDisable there is nothing left to erase.
    if (registry_) std::erase(*registry_, this);
}

void Canvas::Awake()
{
    UpdateLayout();
}

void Canvas::OnEnable()
{
    auto& canvases = world().Local<CanvasRegistry>().canvases;
    registry_ = &canvases;
    if (std::find(canvases.begin(), canvases.end(), this) == canvases.end()) canvases.push_back(this);
}

void Canvas::OnDisable()
{
    if (registry_) std::erase(*registry_, this);
}

// For a 1920x1080 reference on a 3840x1080 output the ratios are 2 and 1. Fitting the frame takes
// the smaller, 1; a match of 0.5 blends their logarithms, 1 and 0, to 0.5 and gives about 1.41. In
// logarithms, doubling one side and halving the other cancel out.
float Canvas::ScaleFactor() const
{
    const Vec2 screen = Screen::Size();
    if (referenceResolution.x <= 0.0f || referenceResolution.y <= 0.0f) return 1.0f;
    if (fitReferenceFrame) return std::min(screen.x / referenceResolution.x, screen.y / referenceResolution.y);
    const float m = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    const float logWidth = std::log2(screen.x / referenceResolution.x);
    const float logHeight = std::log2(screen.y / referenceResolution.y);
    return std::exp2(logWidth + (logHeight - logWidth) * m);
}

Vec2 Canvas::Size() const
{
    if (fitReferenceFrame && referenceResolution.x > 0.0f && referenceResolution.y > 0.0f) return referenceResolution;
    return Screen::Size() / ScaleFactor();
}

bool Canvas::IsRoot() const
{
    for (const GameObject* o = gameObject().Parent(); o; o = o->Parent())
        if (o->GetComponent<Canvas>()) return false;
    return true;
}

// A nested canvas only refreshes its rectangle, since the root's scale already reaches it through
// the hierarchy.
void Canvas::UpdateLayout()
{
    if (!IsRoot())
    {
        RectTransform::Of(gameObject()).Refresh();
        return;
    }
    const Vec2 screen = Screen::Size();
    const float scale = ScaleFactor();
    RectTransform& rect = RectTransform::Of(gameObject());
    rect.anchorMin_ = rect.anchorMax_ = rect.pivot_ = Vec2(0.5f);
    rect.anchoredPosition_ = Vec2(0.0f);
    rect.sizeDelta_ = Size();
    rect.parentSize_ = Vec2(0.0f);
    rect.hasWritten_ = false;
    Transform& t = transform();
    // The centred pivot sits at the middle of the output, so a fitted frame narrower than the
    // screen leaves equal bars on both sides.
    t.localPosition = Vec3(screen * 0.5f, t.localPosition.z);
    t.localEulerAngles = Vec3(0.0f);
    t.localScale = Vec3(scale, scale, 1.0f);
    rect.LayOutChildren();
}

std::vector<Canvas*> Canvas::RootCanvases(World& world)
{
    std::vector<Canvas*> found;
    for (Canvas* canvas : world.Local<CanvasRegistry>().canvases)
        if (canvas->IsActiveAndEnabled() && canvas->IsRoot()) found.push_back(canvas);
    // Creation order breaks ties, because std::sort may otherwise put equal elements in any order.
    std::sort(found.begin(), found.end(), [](const Canvas* a, const Canvas* b) {
        return a->sortingOrder != b->sortingOrder ? a->sortingOrder < b->sortingOrder
                                                  : a->creationOrder_ < b->creationOrder_;
    });
    return found;
}

} // namespace engine
