#include "flow/campaign_spell_select.hpp"

#include "engine/audio/audio_source.hpp"
#include "engine/core/game_object.hpp"
#include "flow/campaign_spell_select_button.hpp"
#include "flow/campaign_ui.hpp"
#include "flow/flow_assets.hpp"
#include "game/game_controller.hpp"
#include "game/spell_so.hpp"
#include "toolkit/sound_database_so.hpp"

void CampaignSpellSelect::Awake()
{
    campaign = gameObject().GetComponentInParent<CampaignUI>();
}

void CampaignSpellSelect::SpellSelectButtonDown(CampaignSpellSelectButton& buttonDownRef)
{
    if (!campaign || !buttonDownRef.spellDef) return;
    if (campaign->InTransition()) return;
    SoundDatabaseSO* sounds = FlowAssets::Sounds(world());
    engine::AudioSource* source = campaign->audioSource.Get();
    if (sounds && source) sounds->PlayExclusive(*source, sounds->spellPlayed);
    GameController::acquiredSpells.push_back(buttonDownRef.spellDef->SpellIndex());
    GameController::levelsWhereSpellsAlreadyAcquired.push_back(
        campaign->SpellRewardLevelShown().value_or(GameController::enteredBattleLevelIndex.value_or(0)));
    campaign->AnnounceAcquiredSpell(buttonDownRef.spellDef->title);
    campaign->ProceedToLevelSelection();
    if (sounds && source) sounds->PlayExclusive(*source, sounds->spellPurchased);
}
