/*
 * Presents one spell as a button with a hint. Awake finds the parts, fills the hint text and
 * subscribes to the click; Start sets the button by what the player holds and then decides whether
 * the hint shows. A press is passed to the parent CampaignSpellSelect, which reads spellDef from
 * it.
 */
#include "flow/campaign_spell_select_button.hpp"

#include "engine/core/game_object.hpp"
#include "engine/render/sprite.hpp"
#include "engine/ui/ui_button.hpp"
#include "engine/ui/ui_image.hpp"
#include "engine/ui/ui_text.hpp"
#include "flow/campaign_spell_select.hpp"
#include "game/game_controller.hpp"
#include "game/spell_so.hpp"

#include <algorithm>

void CampaignSpellSelectButton::Awake()
{
    spellSelect = gameObject().GetComponentInParent<CampaignSpellSelect>();
    if (!button) button = gameObject().GetComponent<engine::UiButton>();
    if (!visual) visual = gameObject().GetComponent<engine::UiImage>();
    if (!hintPanel) hintPanel = gameObject().FindDescendant("HintPanel");
    // The hint is written only here, so spellDef has to be set before Awake runs.
    if (hintPanel && spellDef)
        if (engine::GameObject* text = hintPanel->FindDescendant("HintText"))
            if (auto* hint = text->GetComponent<engine::UiText>()) hint->text = spellDef->FullDescription();
    if (button) click_ = button->onClick.Subscribe([this] { ThisButtonDown(); });
}

void CampaignSpellSelectButton::Start()
{
    SetInitialButtonState();
    // Comes after SetInitialButtonState because it reads the interactable flag set there; a spell
    // already held shows no hint.
    if (hintPanel) hintPanel->SetActive(button && button->interactable);
}

void CampaignSpellSelectButton::SetInitialButtonState()
{
    if (!spellDef) return;
    const auto& held = GameController::acquiredSpells;
    if (button) button->interactable = std::find(held.begin(), held.end(), spellDef->SpellIndex()) == held.end();
    // The same spell can look different for each faction, so the picture follows the player's.
    if (visual) visual->sprite = engine::Sprite::Load(spellDef->GetVisualByFaction(GameController::PlayerFaction));
}

void CampaignSpellSelectButton::ThisButtonDown()
{
    if (spellSelect) spellSelect->SpellSelectButtonDown(*this);
}
