#pragma once

#include "engine/core/component.hpp"
#include "engine/core/event.hpp"
#include "engine/core/handle.hpp"

namespace engine {
class GameObject;
class UiButton;
class UiImage;
class UiText;
} // namespace engine
class CampaignSpellSelect;
class SpellSO;

/// One spell on offer: open only while the player does not hold it, with its hint beside it.
class CampaignSpellSelectButton : public engine::Component
{
  public:
    const SpellSO* spellDef = nullptr;
    engine::Handle<engine::UiButton> button;
    engine::Handle<engine::UiImage> visual;
    engine::Handle<engine::GameObject> hintPanel;
    engine::Handle<CampaignSpellSelect> spellSelect;

    void SetInitialButtonState();
    void ThisButtonDown();

  protected:
    void Awake() override;
    void Start() override;

  private:
    engine::Subscription click_;
};
