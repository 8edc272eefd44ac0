#pragma once
#include "battle_view/scene_ref.hpp"
#include "engine/ui/ui_text.hpp"
#include "game/battle_table.hpp"

#include <string>

/// A development strip that lists the battle's state changes in colour.
class BattleStatusDebug : public IBattleStatusDebug
{
  public:
    SceneRef<engine::UiText> debugText;

    void AppendStatusChange(BattleState state) override;
    /// The markup colour of a state's entry.
    static const char* StateColor(BattleState state);

  protected:
    void Awake() override;
    void Start() override;

  private:
    BattleState lastState_ = BattleState::Init;
};
