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

    /// The score shown.
    int HVal() const { return hVal_; }
    int CVal() const { return cVal_; }
    void UpdateValues(int hVal, int cVal) override;
    void Initialize() { UpdateValues(0, 0); }
    void Increment(const ScoreValues& score) override;

  protected:
    void Awake() override;

  private:
    int hVal_ = 0;
    int cVal_ = 0;
};
