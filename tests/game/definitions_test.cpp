/*
 * Checks the card, spell and enumeration definitions on objects built in the tests, without a
 * scene. A card picks one of two strengths by its opponent's attack type, and finds its back
 * picture in the visual database reached through its config, keeping a found one until Revalidate.
 */
#include "engine/log/log.hpp"
#include "game/card_so.hpp"
#include "game/game_config_so.hpp"
#include "game/spell_so.hpp"
#include "game/visual_database_paths.hpp"
#include "rules_fixture.hpp"

#include <gtest/gtest.h>

using namespace game_test;

TEST(CardStrength, DependsOnlyOnTheOpponentsAttackType)
{
    struct Case
    {
        AttackType own;
        AttackType opponent;
        int expected;
    };
    // melee 5, rangedOrCavalry 2, whatever the card's own attack type.
    const Case cases[] = {
        {AttackType::Melee, AttackType::Melee, 5},
        {AttackType::Melee, AttackType::RangedOrCavalry, 2},
        {AttackType::RangedOrCavalry, AttackType::Melee, 5},
        {AttackType::RangedOrCavalry, AttackType::RangedOrCavalry, 2},
    };
    for (const Case& c : cases)
    {
        const CardSO card = MakeCard("card", c.own, 5, 2);
        // Strengths of 0 make it plain if the result were taken from the opponent's card instead.
        const CardSO opponent = MakeCard("opponent", c.opponent, 0, 0);
        EXPECT_EQ(card.GetStrengthAgainstAnotherUnitAttackType(c.opponent), c.expected);
        EXPECT_EQ(card.GetStrengthAgainstAnotherUnit(opponent), c.expected);
    }
}

TEST(CardStrength, TwoCardsEachUseTheirStrengthAgainstTheOther)
{
    const CardSO melee = MakeCard("melee", AttackType::Melee, 4, 1);
    const CardSO rider = MakeCard("rider", AttackType::RangedOrCavalry, 3, 6);
    // The last two MakeCard numbers are the strengths against melee and against ranged or cavalry,
    // so the melee card uses its 1 here and the rider its 3 below.
    EXPECT_EQ(melee.GetStrengthAgainstAnotherUnit(rider), 1);
    EXPECT_EQ(rider.GetStrengthAgainstAnotherUnit(melee), 3);
    EXPECT_EQ(rider.GetStrengthAgainstAnotherUnit(rider), 6);
}

TEST(CardStrength, AttackTypeOutsideTheEnumerationLogsAndGivesMinusOne)
{
    // The error is expected, so it is kept off the console; the capture still receives it. The
    // switch is global and must be turned on again at the end.
    engine::Log::SetStderrEnabled(false);
    engine::LogCapture log;
    const CardSO card = MakeCard("card", AttackType::Melee, 5, 2);
    // 7 is no enumerator, which takes the lookup past both known attack types.
    EXPECT_EQ(card.GetStrengthAgainstAnotherUnitAttackType(static_cast<AttackType>(7)), -1);
    EXPECT_EQ(log.Texts(engine::LogLevel::Error), std::vector<std::string>{"This should be unreachable"});
    engine::Log::SetStderrEnabled(true);
}

TEST(CardVisualBack, FirstMatchingEntryIsFoundAndCachedUntilRevalidated)
{
    VisualDatabasePaths visuals;
    // The first entry fits the faction but not the attack type, so both must match. The two melee
    // entries both fit, and the earlier one wins.
    visuals.cardBacks = {{"Hussites - RangedOrCavalry", GameFaction::Hussites, AttackType::RangedOrCavalry, "h_r.png"},
                         {"Hussites - Melee", GameFaction::Hussites, AttackType::Melee, "first.png"},
                         {"Hussites - Melee", GameFaction::Hussites, AttackType::Melee, "second.png"}};
    GameConfigSO config;
    config.visualDatabase = &visuals;
    CardSO card = MakeCard("card", AttackType::Melee, 1, 1);
    card.gameConfig = &config;

    EXPECT_EQ(card.VisualBack(), "first.png");
    // Changes the entry behind the card's back, so a fresh lookup and a cached one give different
    // answers.
    visuals.cardBacks[1].visual = "changed.png";
    EXPECT_EQ(card.VisualBack(), "first.png") << "a found back is cached";
    card.Revalidate();
    EXPECT_EQ(card.VisualBack(), "changed.png");
}

TEST(CardVisualBack, NoEntryGivesNoPictureAndLooksAgainNextTime)
{
    VisualDatabasePaths visuals;
    GameConfigSO config;
    config.visualDatabase = &visuals;
    CardSO card = MakeCard("card", AttackType::RangedOrCavalry, 1, 1);
    card.faction = GameFaction::Crusaders;
    card.gameConfig = &config;
    EXPECT_EQ(card.VisualBack(), "");
    // An empty result must not be cached, or this entry, added after the first lookup, would never
    // be found.
    visuals.cardBacks.push_back(
        {"Crusaders - RangedOrCavalry", GameFaction::Crusaders, AttackType::RangedOrCavalry, "c_r.png"});
    EXPECT_EQ(card.VisualBack(), "c_r.png");
}

TEST(Spell, FullDescriptionIndexAndVisualByFaction)
{
    SpellSO spell;
    spell.spellType = SpellSO::SpellType::Tactics;
    spell.title = "A";
    spell.description = "B";
    spell.visualHussites = "h.png";
    spell.visualCrusaders = "c.png";
    EXPECT_EQ(spell.FullDescription(), "A:\nB");
    // The index is the enumerator's own value, 2 for Tactics.
    EXPECT_EQ(spell.SpellIndex(), 2);
    EXPECT_EQ(spell.GetVisualByFaction(GameFaction::Hussites), "h.png");
    // The Hussites have their own picture; the other values, Unset and Both included, fall to the
    // Crusaders' one.
    for (GameFaction other : {GameFaction::Crusaders, GameFaction::Unset, GameFaction::Both})
        EXPECT_EQ(spell.GetVisualByFaction(other), "c.png");
}

// Spells are also handed around as plain numbers, as in the simulation's lists of acquired spells,
// so reordering an enumeration would quietly change their meaning.
TEST(Enumerations, ValuesAreFixed)
{
    EXPECT_EQ(int(GameFaction::Unset), 0);
    EXPECT_EQ(int(GameFaction::Hussites), 1);
    EXPECT_EQ(int(GameFaction::Crusaders), 2);
    EXPECT_EQ(int(GameFaction::Both), 3);
    EXPECT_EQ(int(GameController::GameTypeSelection::Campaign), 2);
    EXPECT_EQ(int(GameOperator::AI), 1);
    EXPECT_EQ(int(SpellSO::SpellType::WarCry), 3);
    EXPECT_EQ(int(SpellSO::SpellType::Scout), 1);
    EXPECT_EQ(int(AttackType::RangedOrCavalry), 1);
    EXPECT_EQ(int(Distribution::Rare), 2);
    EXPECT_EQ(ToText(GameFaction::Crusaders), "Crusaders");
    EXPECT_EQ(ToText(SpellSO::SpellType::WarCry), "WarCry");
}
