/*
 * Checks how the visual database picks sprites by faction and attack type, writes the labels of
 * its card backs and loads itself from JSON. Two tests fill a database by hand, and two go through
 * Load, one with the shipped content and one with a bad file. The enums are declared here, and the
 * lookups match them against the plain numbers held in the card backs.
 */
#include "engine/core/engine.hpp"
#include "engine/log/log.hpp"
#include "engine/render/texture.hpp"
#include "tests/support/headless_game.hpp"
#include "tests/support/temp_dir.hpp"
#include "toolkit/visual_database_so.hpp"

#include <fstream>
#include <gtest/gtest.h>

using namespace engine;

namespace {

// The order matters: card backs store the faction as a number, so Hussites must stay 1 and
// Crusaders 2.
enum class Faction
{
    Unset,
    Hussites,
    Crusaders,
    Both
};
enum class Attack
{
    Melee,
    RangedOrCavalry
};

Sprite Picture(int width)
{
    // Each call makes its own texture, so a lookup that returns the wrong field does not compare
    // equal.
    return Sprite::Create(std::make_shared<Texture>(width, 1));
}

TEST(VisualDatabase, FactionLookupsGiveNoSpriteForUnsetOrBoth)
{
    VisualDatabaseSO db;
    db.strengthIndicatorUnitHussites = Picture(1);
    db.strengthIndicatorUnitCrusaders = Picture(2);
    db.factionHussitesVisual = Picture(3);
    db.factionCrusadersVisual = Picture(4);
    EXPECT_EQ(db.GetStrengthIndicatorSpriteByFaction(Faction::Hussites), db.strengthIndicatorUnitHussites);
    EXPECT_EQ(db.GetStrengthIndicatorSpriteByFaction(Faction::Crusaders), db.strengthIndicatorUnitCrusaders);
    EXPECT_EQ(db.GetFactionVisual(Faction::Hussites), db.factionHussitesVisual);
    EXPECT_EQ(db.GetFactionVisual(Faction::Crusaders), db.factionCrusadersVisual);
    for (Faction other : {Faction::Unset, Faction::Both})
    {
        EXPECT_FALSE(db.GetFactionVisual(other));
        EXPECT_FALSE(db.GetStrengthIndicatorSpriteByFaction(other));
    }
}

TEST(VisualDatabase, TheFirstMatchingCardBackWinsAndValidationWritesTheLabels)
{
    VisualDatabaseSO db;
    // Entries 1 and 2 share faction 1 and attack 1, so the earlier one must win. Faction 1 with
    // attack 0 is in no entry, although both numbers occur.
    db.cardBacks = {{"", 2, 0, Picture(1)}, {"", 1, 1, Picture(2)}, {"old", 1, 1, Picture(3)}};
    EXPECT_EQ(db.FindCardBack(Faction::Hussites, Attack::RangedOrCavalry), db.cardBacks[1].visual);
    EXPECT_EQ(db.FindCardBack(Faction::Crusaders, Attack::Melee), db.cardBacks[0].visual);
    EXPECT_FALSE(db.FindCardBack(Faction::Hussites, Attack::Melee));
    // Labels are rebuilt from the two numbers, and one that is already there, such as "old", is
    // replaced.
    db.Validate();
    EXPECT_EQ(db.cardBacks[0].inspectorLabel, "Crusaders - Melee");
    EXPECT_EQ(db.cardBacks[2].inspectorLabel, "Hussites - RangedOrCavalry");
}

TEST(VisualDatabase, LoadsTheShippedDatabaseWithItsLabelsAsValidationWritesThem)
{
    test_support::HeadlessGame game([] {
        EngineConfig config;
        config.headless = true;
        config.contentDir = CHALICE_CONTENT_DIR;
        return config;
    }());
    auto db = VisualDatabaseSO::Load("visual_database.json");
    ASSERT_TRUE(db);
    ASSERT_EQ(db->cardBacks.size(), 4u);
    // This copy keeps the labels as loaded, while Validate rewrites those in db; a difference
    // means the shipped file is out of date.
    const VisualDatabaseSO loaded = *db;
    db->Validate();
    for (std::size_t i = 0; i < loaded.cardBacks.size(); ++i)
    {
        EXPECT_EQ(loaded.cardBacks[i].inspectorLabel, db->cardBacks[i].inspectorLabel);
        ASSERT_TRUE(loaded.cardBacks[i].visual);
        // A sprite can be valid and still carry a placeholder texture, so both are checked.
        EXPECT_FALSE(loaded.cardBacks[i].visual.texture->IsPlaceholder());
        EXPECT_EQ(loaded.cardBacks[i].visual.PixelSize(), Vec2(240.0f, 336.0f));
    }
    EXPECT_FALSE(db->GetFactionVisual(Faction::Hussites).texture->IsPlaceholder());
    EXPECT_FALSE(db->bgDrawGameCrusaders.texture->IsPlaceholder());
}

TEST(VisualDatabase, AnUnknownFactionNameIsAnError)
{
    Log::SetStderrEnabled(false);
    test_support::TempDir dir;
    std::ofstream(dir / "bad.json") << R"({"cardBacks": [{"faction": "Romans", "attackType": "Melee"}]})";
    LogCapture log;
    // One bad entry must fail the whole load with a single error, not be dropped in silence.
    EXPECT_FALSE(VisualDatabaseSO::Load((dir / "bad.json").string()));
    EXPECT_EQ(log.Texts(LogLevel::Error).size(), 1u);
    Log::SetStderrEnabled(true);
}

} // namespace
