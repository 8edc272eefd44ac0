#pragma once

#include "engine/core/component.hpp"
#include "engine/core/math.hpp"
#include "game/spell_so.hpp"

#include <vector>

namespace engine {
class GameObject;
}

/// Plays the player's side of the battle scene as a person would, through the pointer: after a
/// short pause it casts a useful spell or drags a card into the player's battlefield slot (the
/// choice is AutoplayPolicy's), presses the fight button and acknowledges each result. Its only
/// randomness is the policy's, from the shared generator, so a seeded run repeats itself.
class Autoplayer : public engine::Component
{
  public:
    /// Seconds of game time before each move.
    float pause = 0.6f;
    /// Frames the pointer takes to carry a card to the slot.
    int dragFrames = 12;

  protected:
    void Start() override;

  private:
    engine::Sequence Play();
    engine::Sequence Drag(engine::Vec2 from, engine::Vec2 to);
    bool PlayerTurnMove(engine::Vec2& from, engine::Vec2& to, engine::GameObject*& spellButton);

    std::vector<SpellSO::SpellType> tried_;
};
