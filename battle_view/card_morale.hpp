#pragma once
#include "battle_view/scene_ref.hpp"
#include "engine/render/sprite_renderer.hpp"
#include "game/battle_table.hpp"

#include <vector>

/// A side's morale card: rolls a level 0, 1 or 2 (morale -1, 0, +1) and shows its picture.
class CardMorale : public ICardMorale
{
  public:
    SceneRef<engine::SpriteRenderer> moraleVisual;
    /// Indexed by the morale level 0, 1, 2.
    std::vector<engine::Sprite> moraleSprites;

    void RandomizeAndShow() override;
    void HardSetAsGreatAndShow() override;
    std::optional<int> MoraleIndex() const override { return moraleIndex_; }
    int Morale() const override;
    void ResetAndHide(bool withHideAnimation) override;

    void Show();

  protected:
    void Awake() override;

  private:
    std::optional<int> moraleIndex_;
};
