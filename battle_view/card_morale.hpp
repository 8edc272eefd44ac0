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

    void RandomizeAndShow(int rolledLevel) override;
    void HardSetAsGreatAndShow() override;
    /// The level shown, empty when none is.
    std::optional<int> MoraleIndex() const { return moraleIndex_; }
    /// MoraleIndex() - 1; logs an error and returns 0 when no level is shown.
    int Morale() const;
    void ResetAndHide(bool withHideAnimation) override;

    void Show();

  protected:
    void Awake() override;

  private:
    std::optional<int> moraleIndex_;
};
