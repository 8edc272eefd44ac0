#pragma once
#include "engine/render/sprite.hpp"

#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

/// The sprites that depend on faction or duel outcome. Factions and attack types are held as
/// their fixed integer values (GameFaction: Unset 0, Hussites 1, Crusaders 2, Both 3; AttackType:
/// Melee 0, RangedOrCavalry 1); the enum overloads take the game's enumerations directly.
class VisualDatabaseSO
{
  public:
    static constexpr std::int32_t kHussites = 1;
    static constexpr std::int32_t kCrusaders = 2;

    struct CardBackVisual
    {
        std::string inspectorLabel;
        std::int32_t faction = 0;
        std::int32_t attackType = 0;
        engine::Sprite visual;
    };

    std::vector<CardBackVisual> cardBacks;
    engine::Sprite strengthIndicatorUnitHussites;
    engine::Sprite strengthIndicatorUnitCrusaders;
    engine::Sprite factionDefeated;
    engine::Sprite factionWon;
    engine::Sprite factionDrawGame;
    engine::Sprite resultButtonDefeated;
    engine::Sprite resultButtonWon;
    engine::Sprite resultButtonDrawGame;
    engine::Sprite bgPlayerLostHussites;
    engine::Sprite bgPlayerWonHussites;
    engine::Sprite bgPlayerWonCampaignHussites;
    engine::Sprite bgDrawGameHussites;
    engine::Sprite bgPlayerLostCrusaders;
    engine::Sprite bgPlayerWonCrusaders;
    engine::Sprite bgPlayerWonCampaignCrusaders;
    engine::Sprite bgDrawGameCrusaders;
    engine::Sprite factionHussitesVisual;
    engine::Sprite factionCrusadersVisual;

    /// No sprite for factions other than the two sides.
    engine::Sprite GetStrengthIndicatorSpriteByFaction(std::int32_t faction) const;
    engine::Sprite GetFactionVisual(std::int32_t faction) const;
    /// The visual of the first card back for this faction and attack type; no sprite when none matches.
    /// (The card definition caches the answer.)
    engine::Sprite FindCardBack(std::int32_t faction, std::int32_t attackType) const;

    template <class Faction>
    requires std::is_enum_v<Faction> engine::Sprite GetStrengthIndicatorSpriteByFaction(Faction faction)
    const { return GetStrengthIndicatorSpriteByFaction(static_cast<std::int32_t>(faction)); }
    template <class Faction>
    requires std::is_enum_v<Faction> engine::Sprite GetFactionVisual(Faction faction)
    const { return GetFactionVisual(static_cast<std::int32_t>(faction)); }
    template <class Faction, class Attack>
    requires(std::is_enum_v<Faction>&& std::is_enum_v<Attack>) engine::Sprite
        FindCardBack(Faction faction, Attack attackType)
    const { return FindCardBack(static_cast<std::int32_t>(faction), static_cast<std::int32_t>(attackType)); }

    /// Writes every card back's label: "<faction name> - <attack type name>".
    void Validate();
    static std::string FactionName(std::int32_t faction);
    static std::string AttackTypeName(std::int32_t attackType);

    /// Reads a content file (pictures by content path, enumerations by name). nullopt, with an error
    /// logged, when the file is missing, not an object, or names an unknown faction or attack type.
    static std::optional<VisualDatabaseSO> Load(const std::string& contentPath);
};
