#include "battle_view/battle_spell_cast.hpp"

#include "battle_view/battle_assets.hpp"
#include "battle_view/battle_spell_cast_button.hpp"
#include "engine/core/world.hpp"
#include "engine/log/log.hpp"
#include "engine/ui/rect_transform.hpp"
#include "engine/ui/ui_image.hpp"
#include "game/battle_rules.hpp"
#include "toolkit/sound_database_so.hpp"

void BattleSpellCast::Awake()
{
    engine::GameObject& self = gameObject();
    wrapper.Resolve(self);
    anchorHussites.Resolve(self);
    anchorCrusaders.Resolve(self);
    // Without a wrapper there are no buttons and no group, and the other methods then do nothing
    // to the panel.
    if (engine::GameObject* root = wrapper.Get())
    {
        wrapperUIGroup_ = root->GetComponent<engine::CanvasGroup>();
        for (BattleSpellCastButton* spellButton : root->GetComponentsInChildren<BattleSpellCastButton>(true))
            spellCastButtons_.emplace_back(*spellButton);
    }
    // The panel starts locked and waits for the first ReEnableSpellCastInteractability.
    DisableSpellCastInteractability();
}

void BattleSpellCast::Start()
{
    engine::GameObject* root = wrapper.Get();
    engine::GameObject* anchor = GameController::PlayerFaction == GameController::GameFaction::Hussites
                                     ? anchorHussites.Get()
                                     : anchorCrusaders.Get();
    if (root && anchor)
    {
        const engine::RectTransform& from = engine::RectTransform::Of(*anchor);
        engine::RectTransform::Of(*root).Set(from.anchorMin(), from.anchorMax(), from.pivot(), from.anchoredPosition(),
                                             engine::RectTransform::Of(*root).sizeDelta());
    }
    engine::Log::Info(ToText(GameController::PlayerFaction));
    // Without a spell to cast the panel's picture would show only empty sockets.
    if (root && !HoldsAcquiredSpell())
        if (auto* picture = root->GetComponent<engine::UiImage>()) picture->SetEnabled(false);
}

bool BattleSpellCast::HoldsAcquiredSpell() const
{
    for (BattleSpellCastButton* spellButton : SpellCastButtons())
        if (const SpellSO* spell = spellButton->SpellDef();
            spell && BattleRules::IsAcquired(spell->spellType, GameController::acquiredSpells))
            return true;
    return false;
}

std::vector<BattleSpellCastButton*> BattleSpellCast::SpellCastButtons() const
{
    std::vector<BattleSpellCastButton*> buttons;
    for (const auto& handle : spellCastButtons_)
        if (auto* spellButton = handle.Get()) buttons.push_back(spellButton);
    return buttons;
}

void BattleSpellCast::DisableSpellCastInteractability()
{
    if (auto* group = wrapperUIGroup_.Get()) group->interactable = false;
}

// The group is unlocked first, then each button works out its own state again, as that can differ
// from spell to spell.
void BattleSpellCast::ReEnableSpellCastInteractability()
{
    if (auto* group = wrapperUIGroup_.Get()) group->interactable = true;
    for (BattleSpellCastButton* spellButton : SpellCastButtons())
        spellButton->SetCurrentButtonStateBySpellTypeAndContext();
}

void BattleSpellCast::SpellCastButtonDown(BattleSpellCastButton& buttonDownRef)
{
    const SpellSO* spell = buttonDownRef.SpellDef();
    if (!spell) return;
    IBattle* battle = BattleAssets::Battle(world());
    IBattlefield* battlefield = world().FindObjectOfType<IBattlefield>();
    // The battle decides whether the spell may be cast; a refused one stays on its button.
    if (battle == nullptr || !battle->CanCastSpell(spell->spellType)) return;
    switch (spell->spellType)
    {
    case SpellSO::SpellType::Scout:
        battle->CastSpell(SpellSO::SpellType::Scout);
        if (IBattlefieldSlot* slot = battlefield ? battlefield->BattlefieldSlotAI() : nullptr)
            if (ICard* card = slot->DroppedCard()) card->AnimateFrontFacingIn();
        break;
    case SpellSO::SpellType::Tactics:
        battle->ForceAIToOpenTurnInstadOfPlayer();
        break;
    case SpellSO::SpellType::Defense:
    case SpellSO::SpellType::WarCry:
        if (battlefield) battlefield->ActivateNonInstantSpell(*spell);
        break;
    }
    buttonDownRef.gameObject().SetActive(false);
    DisableSpellCastInteractability();
    BattleAssets::PlayExclusive(world(), &SoundDatabaseSO::spellPlayed);
}

// A button already cast is inactive and gets skipped, so its spell gives nullptr. The result is
// the object of the clickable button, and it says nothing about whether the panel is unlocked.
engine::GameObject* BattleSpellCast::SpellButton(SpellSO::SpellType spell) const
{
    for (BattleSpellCastButton* spellButton : SpellCastButtons())
        if (spellButton->SpellDef() && spellButton->SpellDef()->spellType == spell &&
            spellButton->gameObject().ActiveSelf())
            if (engine::UiButton* clickable = spellButton->button.Get()) return &clickable->gameObject();
    return nullptr;
}
