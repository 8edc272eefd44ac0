/*
 * Loads a set of sprites from a JSON content file and answers lookups by faction and attack type.
 * Load turns names into integers through the two name tables, and FactionName and AttackTypeName
 * use the same tables in the other direction. Card backs are read strictly, and one bad entry
 * rejects the file, whereas a picture key that is absent simply leaves an empty sprite. Validate
 * rebuilds the labels from the stored integers.
 */
#include "toolkit/visual_database_so.hpp"

#include "engine/log/format.hpp"
#include "engine/log/log.hpp"
#include "toolkit/content_file.hpp"

#include <array>

namespace {
// The position of a name is its stored value, so the order must agree with kHussites and
// kCrusaders. Inserting a name in the middle would shift the values of those after it.
constexpr std::array<const char*, 4> kFactionNames{"Unset", "Hussites", "Crusaders", "Both"};
constexpr std::array<const char*, 2> kAttackTypeNames{"Melee", "RangedOrCavalry"};

// Exact, case-sensitive match that returns the index: "Crusaders" gives 2. Anything that is not a
// string, including the null used for a missing key, gives nullopt.
template <std::size_t N>
std::optional<std::int32_t> ValueOf(const std::array<const char*, N>& names, const engine::Json& json)
{
    if (!json.is_string()) return std::nullopt;
    for (std::size_t i = 0; i < N; ++i)
        if (json.get<std::string>() == names[i]) return static_cast<std::int32_t>(i);
    return std::nullopt;
}

// An absent key or a value that is not a string gives an empty sprite without an error from here.
engine::Sprite SpriteAt(const engine::Json& json, const char* key)
{
    auto it = json.find(key);
    if (it == json.end() || !it->is_string()) return {};
    return engine::Sprite::Load(it->get<std::string>());
}
} // namespace

// Unset and Both belong to neither side and so get an empty sprite.
engine::Sprite VisualDatabaseSO::GetStrengthIndicatorSpriteByFaction(std::int32_t faction) const
{
    if (faction == kCrusaders) return strengthIndicatorUnitCrusaders;
    if (faction == kHussites) return strengthIndicatorUnitHussites;
    return {};
}

engine::Sprite VisualDatabaseSO::GetFactionVisual(std::int32_t faction) const
{
    if (faction == kCrusaders) return factionCrusadersVisual;
    if (faction == kHussites) return factionHussitesVisual;
    return {};
}

// Linear search in list order, so when two entries share a faction and attack type the earlier one
// wins.
engine::Sprite VisualDatabaseSO::FindCardBack(std::int32_t faction, std::int32_t attackType) const
{
    for (const CardBackVisual& back : cardBacks)
        if (back.faction == faction && back.attackType == attackType) return back.visual;
    return {};
}

// A value outside the table comes back as its digits, so 7 gives "7" and a label can still be
// built.
std::string VisualDatabaseSO::FactionName(std::int32_t faction)
{
    if (faction >= 0 && faction < static_cast<std::int32_t>(kFactionNames.size()))
        return kFactionNames[static_cast<std::size_t>(faction)];
    return std::to_string(faction);
}

std::string VisualDatabaseSO::AttackTypeName(std::int32_t attackType)
{
    if (attackType >= 0 && attackType < static_cast<std::int32_t>(kAttackTypeNames.size()))
        return kAttackTypeNames[static_cast<std::size_t>(attackType)];
    return std::to_string(attackType);
}

// Overwrites labels that came from the file. Faction 1 with attack type 0 becomes "Hussites -
// Melee".
void VisualDatabaseSO::Validate()
{
    for (CardBackVisual& back : cardBacks)
        back.inspectorLabel = FactionName(back.faction) + " - " + AttackTypeName(back.attackType);
}

std::optional<VisualDatabaseSO> VisualDatabaseSO::Load(const std::string& contentPath)
{
    std::optional<engine::Json> json = ReadContentJson(contentPath);
    if (!json) return std::nullopt;
    // The lookups by key below need an object at the top level.
    if (!json->is_object())
    {
        engine::Log::Error(engine::Format("Cannot read {0}: not a JSON object", contentPath));
        return std::nullopt;
    }
    VisualDatabaseSO db;
    // A missing cardBacks key, or one that is not an array, leaves the list empty and loading goes
    // on.
    if (auto backs = json->find("cardBacks"); backs != json->end() && backs->is_array())
    {
        for (std::size_t i = 0; i < backs->size(); ++i)
        {
            const engine::Json& entry = (*backs)[i];
            // An entry that is not an object becomes nullopt and takes the same error path as an
            // unknown name.
            const auto faction =
                entry.is_object() ? ValueOf(kFactionNames, entry.value("faction", engine::Json())) : std::nullopt;
            const auto attack =
                entry.is_object() ? ValueOf(kAttackTypeNames, entry.value("attackType", engine::Json())) : std::nullopt;
            // The whole load is given up rather than the entry skipped. "Unset" and "Both" are in
            // the table and therefore pass.
            if (!faction || !attack)
            {
                engine::Log::Error(engine::Format(
                    "Cannot read {0}: cardBacks[{1}] names no known faction and attack type", contentPath, i));
                return std::nullopt;
            }
            // The values follow the field order of CardBackVisual, so reordering that struct means
            // changing this list too. A missing label stays empty until Validate runs.
            db.cardBacks.push_back(
                {entry.value("inspectorLabel", std::string()), *faction, *attack, SpriteAt(entry, "visual")});
        }
    }
    // From here on each key is spelled like its field. Renaming a key on one side only would load
    // an empty sprite, not fail.
    db.strengthIndicatorUnitHussites = SpriteAt(*json, "strengthIndicatorUnitHussites");
    db.strengthIndicatorUnitCrusaders = SpriteAt(*json, "strengthIndicatorUnitCrusaders");
    db.factionDefeated = SpriteAt(*json, "factionDefeated");
    db.factionWon = SpriteAt(*json, "factionWon");
    db.factionDrawGame = SpriteAt(*json, "factionDrawGame");
    db.resultButtonDefeated = SpriteAt(*json, "resultButtonDefeated");
    db.resultButtonWon = SpriteAt(*json, "resultButtonWon");
    db.resultButtonDrawGame = SpriteAt(*json, "resultButtonDrawGame");
    db.bgPlayerLostHussites = SpriteAt(*json, "bgPlayerLostHussites");
    db.bgPlayerWonHussites = SpriteAt(*json, "bgPlayerWonHussites");
    db.bgPlayerWonCampaignHussites = SpriteAt(*json, "bgPlayerWonCampaignHussites");
    db.bgDrawGameHussites = SpriteAt(*json, "bgDrawGameHussites");
    db.bgPlayerLostCrusaders = SpriteAt(*json, "bgPlayerLostCrusaders");
    db.bgPlayerWonCrusaders = SpriteAt(*json, "bgPlayerWonCrusaders");
    db.bgPlayerWonCampaignCrusaders = SpriteAt(*json, "bgPlayerWonCampaignCrusaders");
    db.bgDrawGameCrusaders = SpriteAt(*json, "bgDrawGameCrusaders");
    db.factionHussitesVisual = SpriteAt(*json, "factionHussitesVisual");
    db.factionCrusadersVisual = SpriteAt(*json, "factionCrusadersVisual");
    return db;
}
