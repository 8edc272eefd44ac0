/*
 * Connects the scene's field data to the battle's components. Each registration pairs a type name
 * with a callback for the component's fields, empty where there are none, and enum names become
 * values through the tables given here. The spell list has its own parser because it takes several
 * words in one text.
 */
#include "game/battle_logic_components.hpp"

#include "engine/core/component_registry.hpp"
#include "engine/core/world.hpp"
#include "engine/scene/field_reader.hpp"
#include "game/battle.hpp"
#include "game/battle_hand.hpp"
#include "game/battlefield.hpp"

#include <sstream>

using GameFaction = GameController::GameFaction;
using GameOperator = GameController::GameOperator;
using GameTypeSelection = GameController::GameTypeSelection;
using SpellType = SpellSO::SpellType;

namespace {

void ReadSpellList(engine::FieldReader& f, std::string_view key, std::vector<std::int32_t>& spells)
{
    // Without the key the component keeps the list it already has.
    if (!f.Has(key)) return;
    std::string text;
    f.Read(key, text);
    // Commas become blanks so that stream extraction splits on both: "Defense, WarCry" yields the
    // words Defense and WarCry.
    for (char& ch : text)
        if (ch == ',') ch = ' ';
    std::istringstream words(text);
    std::vector<std::int32_t> read;
    for (std::string word; words >> word;)
    {
        bool known = false;
        for (SpellType spell : {SpellType::Defense, SpellType::Scout, SpellType::Tactics, SpellType::WarCry})
            if (word == ToText(spell) || word == std::to_string(static_cast<std::int32_t>(spell)))
            {
                read.push_back(static_cast<std::int32_t>(spell));
                known = true;
            }
        if (!known) f.Fail(key, "unknown spell \"" + word + "\"; expected Defense, Scout, Tactics or WarCry");
    }
    // The parsed list replaces the old one instead of adding to it, so a text without words leaves
    // no spells. Repeated spells are kept, in the order written.
    spells = std::move(read);
}

} // namespace

void RegisterBattleLogicComponents(engine::World& world)
{
    auto& types = world.componentTypes();
    types.Register<Battle>("Battle", [](Battle& c, engine::FieldReader& f) {
        f.ReadEnum("simulatedGameType", c.simulatedGameType,
                   {{"Skirmish", GameTypeSelection::Skirmish}, {"Campaign", GameTypeSelection::Campaign}});
        f.Read("simulatedLevel", c.simulatedLevel);
        f.ReadEnum("simulatedFaction", c.simulatedFaction,
                   {{"Hussites", GameFaction::Hussites}, {"Crusaders", GameFaction::Crusaders}});
        ReadSpellList(f, "simulatedAcquiredSpells", c.simulatedAcquiredSpells);
    });
    types.Register<Battlefield>("Battlefield", [](Battlefield&, engine::FieldReader&) {});
    types.Register<BattleHand>("BattleHand", [](BattleHand& c, engine::FieldReader& f) {
        f.ReadEnum("gameOperator", c.gameOperator, {{"Player", GameOperator::Player}, {"AI", GameOperator::AI}});
    });
}
