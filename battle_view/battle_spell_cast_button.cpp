#include "battle_view/battle_spell_cast_button.hpp"

#include "battle_view/battle_assets.hpp"
#include "battle_view/battle_spell_cast.hpp"
#include "engine/core/world.hpp"
#include "game/battle_table.hpp"

#include <algorithm>

void BattleSpellCastButton::Awake()
{
    engine::GameObject& self = gameObject();
    button.Resolve(self);
    visual.Resolve(self);
    hintPanel.Resolve(self);
    hintText.Resolve(self);
    spellCast_ = self.GetComponentInParent<BattleSpellCast>();
    // Without a name in the scene data the group is found among the parents by type; with one, the
    // name is resolved against the button's direct parent instead of the button.
    if (parentUIGroup.name.empty())
        parentUIGroup.handle = self.GetComponentInParent<engine::CanvasGroup>();
    else if (engine::GameObject* panel = self.Parent())
        parentUIGroup.Resolve(*panel);
    // The hint may lie anywhere in the panel, so it can stand where it reads best.
    if (BattleSpellCast* panel = spellCast_.Get())
    {
        // Tried when the lookup from the button itself found nothing, so a hint of its own wins
        // over one elsewhere in the panel.
        if (!hintPanel) hintPanel.Resolve(panel->gameObject());
        if (!hintText) hintText.Resolve(panel->gameObject());
    }
    if (engine::GameObject* hint = hintPanel.Get()) hint->SetActive(false);
    // The callback captures this, so its subscription is held in click_, which lives as long as
    // the component.
    if (auto* clickable = button.Get()) click_ = clickable->onClick.Subscribe([this] { ThisButtonDown(); });
    // ReadSpell sets the definition before hintText has its name, so the description is written
    // again now that the text can be found.
    SetSpellDef(spellDef_);
}

void BattleSpellCastButton::Start()
{
    SetInitialButtonState();
}

void BattleSpellCastButton::SetSpellDef(const SpellSO* spellDef)
{
    spellDef_ = spellDef;
    WriteHint(true);
}

void BattleSpellCastButton::WriteHint(bool available)
{
    auto* text = hintText.Get();
    if (!text) return;
    text->text = spellDef_ ? spellDef_->FullDescription() : std::string();
    if (!available && !unavailableHint.empty()) text->text += "\n<color=#8a1c10>" + unavailableHint + "</color>";
}

void BattleSpellCastButton::SetInitialButtonState()
{
    const auto& acquired = GameController::acquiredSpells;
    // A button without a definition counts as not acquired and is turned off as well.
    const bool isAcquired =
        spellDef_ && std::find(acquired.begin(), acquired.end(), spellDef_->SpellIndex()) != acquired.end();
    gameObject().SetActive(isAcquired);
    if (auto* picture = visual.Get(); picture && spellDef_)
    {
        const std::string& path = spellDef_->GetVisualByFaction(GameController::PlayerFaction);
        if (!path.empty()) picture->sprite = engine::Sprite::Load(path);
    }
}

void BattleSpellCastButton::SetCurrentButtonStateBySpellTypeAndContext()
{
    if (!gameObject().ActiveSelf() || !spellDef_) return;
    const IBattle* battle = BattleAssets::Battle(world());
    if (!battle || battle->State() != BattleState::PlayerTurn) return;
    auto* clickable = button.Get();
    if (!clickable) return;
    const auto openedBy = GameController::CurrentTurnOpenedBy;
    switch (spellDef_->spellType)
    {
    case SpellSO::SpellType::Scout:
        clickable->interactable = openedBy == GameController::GameOperator::AI;
        break;
    case SpellSO::SpellType::Tactics:
        clickable->interactable = openedBy == GameController::GameOperator::Player;
        break;
    case SpellSO::SpellType::Defense:
    case SpellSO::SpellType::WarCry:
        clickable->interactable = true;
        break;
    }
    WriteHint(clickable->interactable);
}

bool BattleSpellCastButton::PanelInteractable() const
{
    const auto* group = parentUIGroup.Get();
    return group && group->interactable;
}

void BattleSpellCastButton::ThisButtonPointerEnter()
{
    if (!PanelInteractable()) return;
    if (engine::GameObject* hint = hintPanel.Get()) hint->SetActive(true);
}

void BattleSpellCastButton::ThisButtonPointerExit()
{
    if (!PanelInteractable()) return;
    if (engine::GameObject* hint = hintPanel.Get()) hint->SetActive(false);
}

void BattleSpellCastButton::OnDisable()
{
    // Does not ask PanelInteractable, so the hint goes away even while the panel is locked.
    if (engine::GameObject* hint = hintPanel.Get()) hint->SetActive(false);
}

void BattleSpellCastButton::ThisButtonDown()
{
    if (BattleSpellCast* panel = spellCast_.Get()) panel->SpellCastButtonDown(*this);
}

void BattleSpellCastButton::OnPointerEnter(engine::PointerEventData& /*eventData*/)
{
    ThisButtonPointerEnter();
}

void BattleSpellCastButton::OnPointerExit(engine::PointerEventData& /*eventData*/)
{
    ThisButtonPointerExit();
}
