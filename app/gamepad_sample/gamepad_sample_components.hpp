#pragma once
#include "engine/core/component.hpp"
#include "engine/core/event.hpp"
#include "engine/core/handle.hpp"
#include "engine/core/math.hpp"
#include "engine/render/sprite.hpp"

#include <string>
#include <vector>

namespace engine {
class ComponentRegistry;
}

namespace gamepad_sample {

/// The small figure on the meadow: walks where the gamepad points, inside its area, faces the way
/// it goes, hops when the action comes while walking and waves when it comes while standing.
class MeadowWalker : public engine::Component
{
  public:
    enum class Faction
    {
        Hussites,
        Crusaders
    };

    float speed = 3.0f; // world units per second
    engine::Vec2 areaMin{-7.4f, -4.2f};
    engine::Vec2 areaMax{7.4f, -0.6f};
    float hopHeight = 0.55f;
    float hopSeconds = 0.45f;
    float waveSeconds = 0.8f;
    engine::Sprite hussites;
    engine::Sprite hussitesWave;
    engine::Sprite crusaders;
    engine::Sprite crusadersWave;
    Faction faction = Faction::Hussites;

    bool IsHopping() const { return hopLeft_ > 0.0f; }
    bool IsWaving() const { return waveLeft_ > 0.0f; }
    void SetFaction(Faction value);
    /// The feet's place, without the hop.
    engine::Vec2 Ground() const { return ground_; }
    void PlaceAt(engine::Vec2 ground);

  protected:
    void Start() override;
    void Update() override;

  private:
    void ShowPicture();

    engine::Vec2 ground_{0.0f};
    float hopLeft_ = 0.0f;
    float waveLeft_ = 0.0f;
    bool walking_ = false;
};

/// Plays the explanation of the controls on its object: builds the Animator with the four states
/// HowTo names. Each shows its card ("Keyboard" or "Touch" child, by their canvas groups), pops it
/// in, holds it and fades it out, then raises "HowToFinished".
class HowToAnimation : public engine::Component
{
  public:
    float holdSeconds = 3.2f;

  protected:
    void Awake() override;
};

/// The sample scene's controller: starts the explanation and wires the three sprite buttons (the
/// stick's handle mode, the figure's faction, the meadow's rescaled copy) and the centring button.
class GamepadSample : public engine::Component
{
  public:
    /// The rescaled copy: shrunk with bilinear sampling, then blown up again pixel by pixel.
    int copyWidth = 48;
    int copyHeight = 27;
    int shownWidth = 384;
    int shownHeight = 216;

  protected:
    void Start() override;

  private:
    void NextHandle();
    void NextFaction();
    void ShowRescaledCopy();
    void CentreWalker();
    void ShowHandleLabel();
    void ShowFactionLabel();

    std::vector<engine::Subscription> subscriptions_;
};

/// The sample's component types, the gamepad's and the buttons' included, for the scene builder.
void RegisterGamepadSampleComponents(engine::ComponentRegistry& types);

} // namespace gamepad_sample
