#pragma once
#include "battle_view/scene_ref.hpp"
#include "engine/render/text_mesh.hpp"
#include "game/battle_table.hpp"

#include <string>

/// The battle's score text; pulses after every duel's result.
class BattleScore : public IBattleScore
{
  public:
    SceneRef<engine::TextMesh> text;
    /// {0} is the Hussite score, {1} the Crusader score.
    std::string format = "{0} : {1}";

    int HVal() const override { return hVal_; }
    int CVal() const override { return cVal_; }
    void UpdateValues(int hVal, int cVal) override;
    void Initialize() override { UpdateValues(0, 0); }
    void Increment(GameController::GameFaction faction) override;
    GameController::GameFaction LeadingFaction() const override;

  protected:
    void Awake() override;

  private:
    int hVal_ = 0;
    int cVal_ = 0;
};
