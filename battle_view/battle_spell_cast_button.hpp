#pragma once
#include "battle_view/scene_ref.hpp"
#include "engine/ui/canvas_group.hpp"
#include "engine/ui/pointer_events.hpp"
#include "engine/ui/ui_button.hpp"
#include "engine/ui/ui_image.hpp"
#include "engine/ui/ui_text.hpp"
#include "game/spell_so.hpp"

class BattleSpellCast;

/// One spell's button on the panel: the spell's picture for the player's faction, a hint with its
/// description while the pointer rests on it, and whether the spell makes sense this turn.
class BattleSpellCastButton : public engine::Component,
                              public engine::IPointerEnterHandler,
                              public engine::IPointerExitHandler
{
  public:
    SceneRef<engine::CanvasGroup> parentUIGroup;
    SceneRef<engine::UiButton> button;
    SceneRef<engine::UiImage> visual;
    SceneRef<engine::GameObject> hintPanel;
    /// The text inside the hint panel that shows the description.
    SceneRef<engine::UiText> hintText;
    /// Added to the description while the spell cannot be cast in this turn: why not.
    std::string unavailableHint;

    const SpellSO* SpellDef() const { return spellDef_; }
    /// Also writes the spell's description into the hint.
    void SetSpellDef(const SpellSO* spellDef);

    void SetInitialButtonState();
    void SetCurrentButtonStateBySpellTypeAndContext();
    void ThisButtonPointerEnter();
    void ThisButtonPointerExit();
    void ThisButtonDown();

    void OnPointerEnter(engine::PointerEventData& eventData) override;
    void OnPointerExit(engine::PointerEventData& eventData) override;

  protected:
    void Awake() override;
    void Start() override;
    /// A spent spell's button goes away under the pointer, which then never leaves it.
    void OnDisable() override;

  private:
    bool PanelInteractable() const;
    void WriteHint(bool available);

    const SpellSO* spellDef_ = nullptr;
    engine::Handle<BattleSpellCast> spellCast_;
    engine::Subscription click_;
};
