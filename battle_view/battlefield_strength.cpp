#include "battle_view/battlefield_strength.hpp"

#include "battle_view/battle_assets.hpp"
#include "engine/core/world.hpp"
#include "engine/log/format.hpp"
#include "engine/log/log.hpp"
#include "engine/tween/tween.hpp"
#include "toolkit/delayed_object_deactivation.hpp"
#include "toolkit/visual_database_so.hpp"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kUnitSeconds = 0.25f;

} // namespace

void BattlefieldStrength::Awake()
{
    engine::GameObject& self = gameObject();
    centeringWrapper.Resolve(self);
    firstUnit.Resolve(self);
    firstUnitVisual.Resolve(self);
    secondUnitDummy.Resolve(self);
}

void BattlefieldStrength::Start()
{
    if (const VisualDatabaseSO* visuals = BattleAssets::Visuals(world()))
        if (auto* picture = firstUnitVisual.Get())
            picture->sprite = visuals->GetStrengthIndicatorSpriteByFaction(faction);
    strength_ = -1;
    Hide();
}

void BattlefieldStrength::BuildMarkers()
{
    engine::GameObject* first = firstUnit.Get();
    engine::GameObject* dummy = secondUnitDummy.Get();
    // Returns before initialized_ is set, so the next Show tries again.
    if (!first) return;
    // The distance comes from the layout and has to be measured before the dummy is destroyed.
    // With the first unit at y = 2.0 and the dummy at 1.4 the spacing is 0.6.
    if (dummy) unitSpacing_ = std::abs(first->transform().Position().y - dummy->transform().Position().y);
    engine::Log::Info(engine::Format("BattlefieldStrength unitSpacing={0}", unitSpacing_));
    if (dummy) world().Destroy(*dummy);
    units_.clear();
    units_.emplace_back(*first);
    const engine::SpriteRenderer* picture = firstUnitVisual.Get();
    // Starts at 1 because firstUnit itself is marker 0. Marker i lies i spacings below it, so with
    // a spacing of 0.6 marker 3 is 1.8 lower.
    for (int i = 1; i < maxStrength; ++i)
    {
        engine::GameObject& copy =
            world().CreateObject(first->name() + " (" + std::to_string(i) + ")", first->Parent());
        copy.transform().localScale = first->transform().localScale;
        copy.transform().localEulerAngles = first->transform().localEulerAngles;
        copy.transform().SetPosition(first->transform().Position() -
                                     engine::Vec3(0.0f, static_cast<float>(i) * unitSpacing_, 0.0f));
        // Copies are put together by hand from these four properties. Anything else that firstUnit
        // gains has to be copied here too, or the other markers will lack it.
        if (picture)
        {
            auto& copyPicture = copy.AddComponent<engine::SpriteRenderer>(picture->sprite);
            copyPicture.color = picture->color;
            copyPicture.sortingLayer = picture->sortingLayer;
            copyPicture.sortingOrder = picture->sortingOrder;
        }
        if (!copy.GetComponent<DelayedObjectDeactivation>()) copy.AddComponent<DelayedObjectDeactivation>();
        units_.emplace_back(copy);
    }
    // The first marker needs the timer as well, since SetUnitState uses it to switch off a marker
    // after its fade.
    if (!first->GetComponent<DelayedObjectDeactivation>()) first->AddComponent<DelayedObjectDeactivation>();
    // Leaves every marker off, so that SetUnitState sees the needed ones as changes. The wrapper
    // goes off too, and Show turns it on again right after.
    Hide();
    initialized_ = true;
}

void BattlefieldStrength::Show()
{
    if (!initialized_) BuildMarkers();
    if (auto* wrapper = centeringWrapper.Get()) wrapper->SetActive(true);
}

void BattlefieldStrength::Hide()
{
    for (const auto& unit : units_)
        if (auto* marker = unit.Get()) marker->SetActive(false);
    if (auto* wrapper = centeringWrapper.Get()) wrapper->SetActive(false);
}

void BattlefieldStrength::SetUnitState(engine::GameObject& marker, bool state, bool withAnimation)
{
    auto* picture = marker.GetComponent<engine::SpriteRenderer>();
    if (state)
    {
        // Markers that are already on are left alone, so going from 2 to 4 animates the third and
        // fourth.
        if (marker.ActiveSelf()) return;
        // An animated hide ends at scale 1.1 and transparency 0, so running tweens are stopped and
        // both values are set again before the marker appears.
        engine::Tween::Kill(marker.transform());
        marker.SetActive(true);
        if (picture)
        {
            engine::Tween::Kill(*picture);
            picture->color = engine::Color(1.0f);
        }
        if (withAnimation)
        {
            marker.transform().localScale = engine::Vec3(0.0f);
            engine::Tween::Scale(marker.transform(), 1.0f, kUnitSeconds).SetEase(engine::Ease::OutBack);
        }
        else
        {
            marker.transform().localScale = engine::Vec3(1.0f);
        }
        return;
    }
    if (!marker.ActiveSelf()) return;
    if (!withAnimation)
    {
        marker.SetActive(false);
        return;
    }
    // The marker swells slightly while it fades, and the timer switches it off after the same
    // quarter second. Without a timer it goes off immediately.
    engine::Tween::Scale(marker.transform(), 1.1f, kUnitSeconds).SetEase(engine::Ease::InCubic);
    if (picture) engine::Tween::Fade(*picture, 0.0f, kUnitSeconds).SetEase(engine::Ease::InOutCubic);
    if (auto* deactivation = marker.GetComponent<DelayedObjectDeactivation>())
        deactivation->DeactivateAfterTimeout(kUnitSeconds);
    else
        marker.SetActive(false);
}

void BattlefieldStrength::RecenterWrapper(bool withCenteringAnimation)
{
    auto* wrapper = centeringWrapper.Get();
    if (!wrapper) return;
    // The column shows at most maxStrength markers and none below 1: centre on what is visible, so a
    // strength above six stays on the column's centre.
    const int shown = std::clamp(strength_, 0, maxStrength);
    // The column hangs down from its first marker, so raising it by half its length centres it.
    // Four markers with a spacing of 0.6 give 3 * 0.6 * 0.5 = 0.9; a single marker needs no lift.
    const float lift = shown > 0 ? static_cast<float>(shown - 1) * unitSpacing_ * 0.5f : 0.0f;
    const engine::Vec3 target = transform().Position() + engine::Vec3(0.0f, lift, 0.0f);
    // An earlier glide would otherwise keep pulling the wrapper towards its old target.
    engine::Tween::Kill(wrapper->transform());
    if (withCenteringAnimation)
        engine::Tween::Move(wrapper->transform(), target, wrapperCenteringDuration);
    else
        wrapper->transform().SetPosition(target);
}

void BattlefieldStrength::SetValue(int strength, bool withUnitAnimation, bool withCenteringAnimation)
{
    // An unchanged value returns before any animation. ResetAndHide sets -1, so the same strength
    // can be shown again in the next duel.
    if (strength == strength_) return;
    strength_ = strength;
    // Has to come before the loop, because units_ is empty until the first Show has built the
    // markers.
    Show();
    // Marker i is on while i is below the strength: 3 lights markers 0, 1 and 2, and 0 or less
    // lights none.
    for (std::size_t i = 0; i < units_.size(); ++i)
        if (auto* marker = units_[i].Get()) SetUnitState(*marker, static_cast<int>(i) < strength_, withUnitAnimation);
    RecenterWrapper(withCenteringAnimation);
}

bool BattlefieldStrength::DecreaseByOneInFightCycle(int strength)
{
    SetValue(strength, false, true);
    return strength_ > 0;
}

void BattlefieldStrength::UpdateValueWithMorale(int strengthWithMorale)
{
    // A morale of 0 leaves the value as it is, which SetValue leaves alone.
    SetValue(strengthWithMorale, true, true);
}

void BattlefieldStrength::ResetAndHide()
{
    strength_ = -1;
    Hide();
}
