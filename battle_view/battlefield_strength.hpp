#pragma once
#include "battle_view/scene_ref.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "game/battle_table.hpp"

#include <vector>

/// A side's strength as a column of unit markers, centred on the indicator's position.
class BattlefieldStrength : public IBattlefieldStrength
{
  public:
    static constexpr float wrapperCenteringDuration = 0.25f;

    SceneRef<engine::GameObject> centeringWrapper;
    SceneRef<engine::GameObject> firstUnit;
    SceneRef<engine::SpriteRenderer> firstUnitVisual;
    /// Placed where the second marker goes; only its distance to the first is used.
    SceneRef<engine::GameObject> secondUnitDummy;

    /// The strength shown; -1 while hidden.
    int Strength() const { return strength_; }
    void SetValue(int strength, bool withUnitAnimation, bool withCenteringAnimation) override;
    bool DecreaseByOneInFightCycle(int strength) override;
    void UpdateValueWithMorale(int strengthWithMorale) override;
    void ResetAndHide() override;

    void Show();
    void Hide();
    void SetUnitState(engine::GameObject& marker, bool state, bool withAnimation);
    void RecenterWrapper(bool withCenteringAnimation);

    float UnitSpacing() const { return unitSpacing_; }
    /// The markers, top first (empty until the first Show).
    const std::vector<engine::Handle<engine::GameObject>>& Units() const { return units_; }

  protected:
    void Awake() override;
    void Start() override;

  private:
    void BuildMarkers();

    int strength_ = -1;
    bool initialized_ = false;
    float unitSpacing_ = -1.0f;
    std::vector<engine::Handle<engine::GameObject>> units_;
};
