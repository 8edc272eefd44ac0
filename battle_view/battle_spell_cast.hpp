#pragma once
#include "battle_view/scene_ref.hpp"
#include "engine/ui/canvas_group.hpp"
#include "game/battle_table.hpp"

#include <vector>

class BattleSpellCastButton;

/// The panel of spell buttons; interactive only in the player's turn until a spell is cast or a
/// card placed.
class BattleSpellCast : public IBattleSpellCast
{
  public:
    SceneRef<engine::GameObject> wrapper;
    /// Where the panel stands for a Hussite player and for a Crusader player.
    SceneRef<engine::GameObject> anchorHussites;
    SceneRef<engine::GameObject> anchorCrusaders;

    void DisableSpellCastInteractability() override;
    void ReEnableSpellCastInteractability() override;
    void SpellCastButtonDown(BattleSpellCastButton& buttonDownRef);
    engine::GameObject* SpellButton(SpellSO::SpellType spell) const override;

    engine::CanvasGroup* WrapperUIGroup() const { return wrapperUIGroup_.Get(); }
    std::vector<BattleSpellCastButton*> SpellCastButtons() const;
    /// Whether any of its buttons stands for a spell the player holds.
    bool HoldsAcquiredSpell() const;

  protected:
    void Awake() override;
    void Start() override;

  private:
    engine::Handle<engine::CanvasGroup> wrapperUIGroup_;
    std::vector<engine::Handle<BattleSpellCastButton>> spellCastButtons_;
};
