#pragma once
#include "battle_view/scene_ref.hpp"
#include "engine/core/component.hpp"
#include "engine/core/handle.hpp"
#include "engine/ui/ui_text.hpp"
#include "game/battle_table.hpp"

#include <string>
#include <vector>

class Battle;
class Card;

/// The table's short texts: whose turn it is and what to do ("your turn: drag a card here" by the
/// lit slot, "the computer plays" by its slot), the strength a held card will fight with against
/// the opponent's card before it is dropped, and the first battle's walkthrough, shown once per
/// data folder. It only reads the battle; nothing it shows changes the battle's course.
class BattleCues : public engine::Component
{
  public:
    /// One line on a plate (its text is in the layout), placed by a battlefield slot.
    SceneRef<engine::GameObject> turnCue;
    SceneRef<engine::GameObject> computerCue;
    SceneRef<engine::GameObject> strengthCue;
    SceneRef<engine::UiText> strengthCueText;
    SceneRef<engine::GameObject> walkthrough;
    SceneRef<engine::UiText> walkthroughText;

    /// How far below a slot's centre the cues stand, in world units.
    float cueOffsetY = -1.55f;
    /// The strength cue stands above the held card, which may cover any part of the slot.
    float strengthOffsetY = 1.45f;
    /// The computer's cue stays this long after its card lies in its slot, so it can be read;
    /// the player's cue waits for it.
    float computerCueHold = 0.9f;

    /// {0} the opponent's attack type as written in attackTypeNames, {1} the strength.
    std::string strengthFormat;
    /// Indexed by CardSO::AttackType.
    std::vector<std::string> attackTypeNames;

    /// The walkthrough's pages: the player's first turn, the fight button, the result.
    std::vector<std::string> walkthroughPages;

    /// The text the strength cue shows for this card against that face-down or face-up card, or
    /// empty when there is no opponent card to fight yet.
    std::string StrengthText(const CardSO& held, const CardSO* opponent) const;
    /// Whether this battle shows the walkthrough.
    bool WalkthroughActive() const { return walkthroughActive_; }
    /// The walkthrough page shown now, -1 for none.
    int WalkthroughPage() const { return walkthroughPage_; }

  protected:
    void Awake() override;
    void Start() override;
    void LateUpdate() override;

  private:
    static void FitPlateToText(engine::GameObject* plate, engine::UiText* text);
    void PlaceAt(engine::GameObject* cue, engine::Vec3 worldPoint);
    /// The player's card held over its slot, or nullptr.
    const Card* HeldOverSlot() const;
    void UpdateWalkthrough(const Battle& battle);

    const CardSO* lastComputerCard_ = nullptr;
    float computerCardPlacedAt_ = -1000.0f;
    bool walkthroughActive_ = false;
    int walkthroughPage_ = -1;
    bool sawResult_ = false;
};
