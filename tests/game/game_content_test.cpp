#include "engine/log/log.hpp"
#include "game/game_content.hpp"
#include "game/hand.hpp"
#include "tests/support/temp_dir.hpp"

#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <optional>

using Json = nlohmann::json;
namespace fs = std::filesystem;
using GameFaction = GameController::GameFaction;

namespace {

/// A small valid content folder: two cards a faction (Common 4, Rare 1: heaps of 5, hands of 3),
/// a Skirmish and one campaign level, four spells, both databases and placeholder picture and
/// sound files. Each test breaks one thing in it.
class ContentFolder
{
  public:
    // Picture and Sound write their placeholder file and return its relative path, so a JSON
    // document and the files it refers to come into being together. The order of writing does not
    // matter, as nothing is loaded yet.
    ContentFolder()
    {
        // The position in these lists matters to the tests: h_b is cardDatabase[1], a card added
        // at the end becomes entry 4, and levels/l1.json is entry 1 of levelDatabase.
        Write("game_config.json",
              Json{{"gameProgressSync", "progress_sync.json"},
                   {"cardsInHand", 3},
                   {"cardDistributionInHeap", Json::array({{{"distribution", "Common"}, {"amount", 4}},
                                                           {{"distribution", "Rare"}, {"amount", 1}}})},
                   {"cardDatabase",
                    Json::array({"cards/h_a.json", "cards/h_b.json", "cards/c_a.json", "cards/c_b.json"})},
                   {"levelDatabase", Json::array({"levels/l0.json", "levels/l1.json"})},
                   {"visualDatabase", "visual_database.json"},
                   {"soundDatabase", "sound_database.json"},
                   {"cardTemplate", "card_template.json"}});
        Card("h_a", "Hussites", "Melee", "Common");
        Card("h_b", "Hussites", "RangedOrCavalry", "Rare");
        Card("c_a", "Crusaders", "Melee", "Common");
        Card("c_b", "Crusaders", "RangedOrCavalry", "Rare");
        // Each levelIndex equals the level's place in levelDatabase, which the loader insists on.
        // Only level 1 unlocks a spell, so the flag can be seen to come from the file.
        for (int i = 0; i < 2; ++i)
            Write("levels/l" + std::to_string(i) + ".json",
                  Json{{"levelIndex", i},
                       {"backgroundVisual", Picture("bg" + std::to_string(i))},
                       {"unlocksSpell", i == 1}});
        // The configuration does not list the spell files; the loader has to find one definition
        // of each of these four types under spells.
        for (const char* spell : {"Defense", "Scout", "Tactics", "WarCry"})
            Write(std::string("spells/") + spell + ".json",
                  Json{{"spellType", spell},
                       {"visualHussites", Picture(std::string(spell) + "_h")},
                       {"visualCrusaders", Picture(std::string(spell) + "_c")},
                       {"title", spell},
                       {"description", "does things"}});
        // The nested loops fix the order of the backs: Hussites Melee is 0, Hussites
        // RangedOrCavalry 1, Crusaders Melee 2 and Crusaders RangedOrCavalry 3. A failure case
        // relies on it when it expects cardBacks[2].
        Json visuals{{"cardBacks", Json::array()}};
        for (const char* f : {"Hussites", "Crusaders"})
            for (const char* a : {"Melee", "RangedOrCavalry"})
                visuals["cardBacks"].push_back({{"inspectorLabel", std::string(f) + " - " + a},
                                                {"faction", f},
                                                {"attackType", a},
                                                {"visual", Picture(std::string("back_") + f + a)}});
        for (const char* key :
             {"strengthIndicatorUnitHussites", "strengthIndicatorUnitCrusaders", "factionDefeated", "factionWon",
              "factionDrawGame", "resultButtonDefeated", "resultButtonWon", "resultButtonDrawGame",
              "bgPlayerLostHussites", "bgPlayerWonHussites", "bgPlayerWonCampaignHussites", "bgDrawGameHussites",
              "bgPlayerLostCrusaders", "bgPlayerWonCrusaders", "bgPlayerWonCampaignCrusaders", "bgDrawGameCrusaders",
              "factionHussitesVisual", "factionCrusadersVisual"})
            visuals[key] = Picture(key);
        Write("visual_database.json", visuals);
        Json sounds;
        for (const char* key :
             {"uiClick", "battleHustle", "cardPicked", "cardPlayed", "cardRevealed", "spellPlayed", "spellPurchased",
              "moraleBoostCardRevealed", "moraleNeutralCardRevealed", "moraleDecreaseCardRevealed", "fightSwordsDrawn",
              "fightEndedAsDrawGame", "fightEndedWithSuccess", "fightEndedWithFailure"})
            sounds[key] = Sound(key);
        sounds["fightSteps"] = Json::array({Sound("step1"), Sound("step2")});
        Write("sound_database.json", sounds);
        Write("progress_sync.json", Json{{"saveVisualisationDuration", 1.5}});
        Write("card_template.json", Json{{"pixelsPerUnit", 120}});
    }

    const fs::path& Path() const { return dir.Path(); }

    // Parsing throws when the file is absent or is not valid JSON, so Edit works only on a file
    // that still holds a valid document.
    Json Read(const std::string& rel) const
    {
        std::ifstream in(dir / rel);
        return Json::parse(in);
    }
    void Write(const std::string& rel, const Json& json) { WriteText(rel, json.dump(2)); }
    // Replaces a file that is already there and creates the folders above a new one. Binary mode
    // keeps the text byte for byte, and the unnamed stream closes at the end of the statement, so
    // the file is complete before a load. Broken JSON has to go through here, since Write produces
    // well-formed text.
    void WriteText(const std::string& rel, const std::string& text)
    {
        fs::create_directories((dir / rel).parent_path());
        std::ofstream(dir / rel, std::ios::binary) << text;
    }
    // Reads the document, lets the caller change it in place and writes it back, so the fields a
    // case does not touch keep their valid values.
    void Edit(const std::string& rel, const std::function<void(Json&)>& change)
    {
        Json json = Read(rel);
        change(json);
        Write(rel, json);
    }
    void Remove(const std::string& rel) { fs::remove(dir / rel); }

  private:
    test_support::TempDir dir;

    // The content is no real image, yet the fixture must load, so a reference needs just an
    // existing file. The path returned is relative to the content folder, as references in the
    // JSON have to be.
    std::string Picture(const std::string& name)
    {
        const std::string rel = "pictures/" + name + ".png";
        WriteText(rel, "png");
        return rel;
    }
    std::string Sound(const std::string& name)
    {
        const std::string rel = "sounds/" + name + ".ogg";
        WriteText(rel, "ogg");
        return rel;
    }
    // The JSON holds no name field: the loaded name, such as h_b, matches the file name without
    // its extension. The two strengths differ, 2 and 3, so that swapping them would be noticed.
    void Card(const std::string& name, const char* faction, const char* attackType, const char* distribution)
    {
        Write("cards/" + name + ".json", Json{{"visualFront", Picture("card_" + name)},
                                              {"faction", faction},
                                              {"unitName", "Unit " + name},
                                              {"attackType", attackType},
                                              {"rangedOrCavalry", 2},
                                              {"melee", 3},
                                              {"distribution", distribution}});
    }
};

class GameContentTest : public ::testing::Test
{
  protected:
    // The failure cases make the loader log errors, which would clutter the test output. TearDown
    // also runs after a failed ASSERT, so logging to stderr is back on for whatever test follows.
    void SetUp() override { engine::Log::SetStderrEnabled(false); }
    void TearDown() override { engine::Log::SetStderrEnabled(true); }
};

} // namespace

TEST_F(GameContentTest, LoadsAndLinksTheFixture)
{
    ContentFolder folder;
    const GameContentLoad load = GameContent::Load(folder.Path());
    ASSERT_TRUE(load) << load.error;
    // A reference into the loaded content, valid as long as load lives. The ASSERT above has to
    // come first because content is null after a failed load.
    const GameConfigSO& config = load.content->gameConfig();
    EXPECT_EQ(config.cardsInHand, 3);
    ASSERT_EQ(config.cardDatabase.size(), 4u);
    const CardSO& card = *config.cardDatabase[1];
    EXPECT_EQ(card.name, "h_b");
    EXPECT_EQ(card.unitName, "Unit h_b");
    EXPECT_EQ(card.faction, GameFaction::Hussites);
    EXPECT_EQ(card.attackType, CardSO::AttackType::RangedOrCavalry);
    EXPECT_EQ(card.distribution, CardSO::Distribution::Rare);
    EXPECT_EQ(card.melee, 3);
    EXPECT_EQ(card.rangedOrCavalry, 2);
    // Links are compared by address: the card must point at this very configuration, not at an
    // equal copy.
    EXPECT_EQ(card.gameConfig, &config);
    // No card file names a back; the path comes from the cardBacks entry with the card's faction
    // and attack type.
    EXPECT_EQ(card.VisualBack(), "pictures/back_HussitesRangedOrCavalry.png");
    ASSERT_EQ(config.levelDatabase.size(), 2u);
    EXPECT_EQ(config.levelDatabase[1]->levelIndex, 1);
    EXPECT_TRUE(config.levelDatabase[1]->unlocksSpell);
    EXPECT_EQ(config.visualDatabase, &load.content->visualDatabase());
    EXPECT_EQ(load.content->soundDatabase().fightSteps.size(), 2u);
    EXPECT_EQ(load.content->Spell(SpellSO::SpellType::WarCry).title, "WarCry");
    EXPECT_EQ(Hand::DealingHeapSize(config, GameFaction::Crusaders), 5u);
}

TEST_F(GameContentTest, LevelTablesDealEachSideFromItsOwnTable)
{
    using Distribution = CardSO::Distribution;
    // The inner braces are name and value pairs, which the JSON library reads as an object, and
    // Json::array keeps the outer list an array of one row. An amount of 3 is just enough: each
    // faction has one card of each rarity, so its heap holds 3 cards for a hand of 3.
    const Json rareTable = Json::array({{{"distribution", "Rare"}, {"amount", 3}}});
    const Json commonTable = Json::array({{{"distribution", "Common"}, {"amount", 3}}});
    struct Case
    {
        const char* what;
        std::optional<Json> aiTable, playerTable;
        // Every card of that side is of this rarity; none: dealt from the configuration (4 Commons, 1 Rare).
        std::optional<Distribution> aiOnly, playerOnly;
    };
    const Case cases[] = {
        {"computer's table", rareTable, std::nullopt, Distribution::Rare, std::nullopt},
        {"player's table", std::nullopt, rareTable, std::nullopt, Distribution::Rare},
        {"both tables", commonTable, rareTable, Distribution::Common, Distribution::Rare},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        ContentFolder folder;
        folder.Edit("levels/l1.json", [&](Json& j) {
            // A key is added only where the case has a table, since a missing key is what leaves
            // that side on the configuration's table.
            if (c.aiTable) j["aiCardDistributionInHeap"] = *c.aiTable;
            if (c.playerTable) j["playerCardDistributionInHeap"] = *c.playerTable;
        });
        const GameContentLoad load = GameContent::Load(folder.Path());
        ASSERT_TRUE(load);
        const GameConfigSO& config = load.content->gameConfig();
        const LevelSO* level = config.levelDatabase[1];
        EXPECT_EQ(level->aiCardDistributionInHeap.has_value(), c.aiTable.has_value());
        EXPECT_EQ(level->playerCardDistributionInHeap.has_value(), c.playerTable.has_value());
        // Runs both ways round, because a table belongs to the role of computer or player and not
        // to a faction.
        for (GameFaction player : {GameFaction::Hussites, GameFaction::Crusaders})
        {
            std::size_t aiCommons = 0, playerCommons = 0;
            // No seed is set, so the checks in here have to hold for each possible deal and not
            // merely on average.
            for (int round = 0; round < 20; ++round)
            {
                BattleHands hands = BattleHands::Deal(config, level, player);
                const Hand& ai = hands.Of(GameController::OpposingFaction(player));
                const Hand& own = hands.Of(player);
                ASSERT_EQ(ai.cards.size(), 3u);
                ASSERT_EQ(own.cards.size(), 3u);
                for (const CardSO* card : ai.cards)
                {
                    EXPECT_EQ(card->faction, GameController::OpposingFaction(player));
                    if (c.aiOnly)
                    {
                        EXPECT_EQ(card->distribution, *c.aiOnly);
                    }
                    aiCommons += card->distribution == Distribution::Common;
                }
                for (const CardSO* card : own.cards)
                {
                    EXPECT_EQ(card->faction, player);
                    if (c.playerOnly)
                    {
                        EXPECT_EQ(card->distribution, *c.playerOnly);
                    }
                    playerCommons += card->distribution == Distribution::Common;
                }
            }
            // From the configuration's heap (4 Commons, 1 Rare) every hand of 3 holds at least 2 Commons.
            if (!c.aiOnly)
            {
                // 20 rounds with at least 2 Commons each make 40. Had this side been dealt from
                // the other one's Rare table by mistake, the count would be 0.
                EXPECT_GE(aiCommons, 40u);
            }
            if (!c.playerOnly)
            {
                EXPECT_GE(playerCommons, 40u);
            }
        }
    }
    // The Skirmish sets no table: both sides deal from the configuration.
    ContentFolder folder;
    const GameContentLoad load = GameContent::Load(folder.Path());
    ASSERT_TRUE(load);
    const GameConfigSO& config = load.content->gameConfig();
    BattleHands plain = BattleHands::Deal(config, config.levelDatabase[0], GameFaction::Hussites);
    for (const Hand* hand : {&plain.hussites, &plain.crusaders})
    {
        std::size_t commons = 0;
        for (const CardSO* card : hand->cards)
            commons += card->distribution == Distribution::Common;
        EXPECT_GE(commons, 2u);
    }
}

TEST_F(GameContentTest, BadContentFailsWithOneMessageNamingFileAndField)
{
    struct Case
    {
        const char* what;
        std::function<void(ContentFolder&)> breakIt;
        std::string error;
    };
    const Case cases[] = {
        {"no configuration", [](ContentFolder& f) { f.Remove("game_config.json"); },
         "game_config.json: (file): does not exist in "},
        {"computer heap smaller than a hand",
         [](ContentFolder& f) {
             f.Edit("levels/l1.json", [](Json& j) {
                 j["aiCardDistributionInHeap"] = Json::array({{{"distribution", "Rare"}, {"amount", 2}}});
             });
         },
         "levels/l1.json: aiCardDistributionInHeap: the Hussites dealing heap holds 2 cards, fewer than cardsInHand "
         "(3)"},
        {"player heap smaller than a hand",
         [](ContentFolder& f) {
             f.Edit("levels/l1.json", [](Json& j) {
                 j["playerCardDistributionInHeap"] = Json::array({{{"distribution", "Common"}, {"amount", 2}}});
             });
         },
         "levels/l1.json: playerCardDistributionInHeap: the Hussites dealing heap holds 2 cards, fewer than "
         "cardsInHand (3)"},
        {"player heap row of the wrong type",
         [](ContentFolder& f) {
             f.Edit("levels/l1.json", [](Json& j) {
                 j["playerCardDistributionInHeap"] = Json::array({{{"distribution", "Epic"}, {"amount", 2}}});
             });
         },
         "levels/l1.json: playerCardDistributionInHeap[0].distribution: unknown value \"Epic\""},
        {"malformed card", [](ContentFolder& f) { f.WriteText("cards/c_a.json", "{\"faction\": "); },
         "cards/c_a.json: (file): malformed JSON"},
        {"missing card file", [](ContentFolder& f) { f.Remove("cards/h_b.json"); },
         "game_config.json: cardDatabase[1]: cards/h_b.json does not exist"},
        {"unknown faction", [](ContentFolder& f) { f.Edit("cards/c_b.json", [](Json& j) { j["faction"] = "Both"; }); },
         "cards/c_b.json: faction: unknown value \"Both\" (expected Hussites, Crusaders)"},
        {"missing strength", [](ContentFolder& f) { f.Edit("cards/h_a.json", [](Json& j) { j.erase("melee"); }); },
         "cards/h_a.json: melee: missing"},
        {"strength of the wrong type",
         [](ContentFolder& f) { f.Edit("cards/h_a.json", [](Json& j) { j["melee"] = "3"; }); },
         "cards/h_a.json: melee: expected an integer"},
        {"strength past 32 bits",
         [](ContentFolder& f) { f.Edit("cards/h_a.json", [](Json& j) { j["rangedOrCavalry"] = 5000000000LL; }); },
         "cards/h_a.json: rangedOrCavalry: is outside the 32-bit integer range"},
        {"levelIndex not its position",
         [](ContentFolder& f) { f.Edit("levels/l1.json", [](Json& j) { j["levelIndex"] = 2; }); },
         "levels/l1.json: levelIndex: is 2 but the level is entry 1 of levelDatabase in game_config.json"},
        {"heap smaller than the hand",
         [](ContentFolder& f) { f.Edit("game_config.json", [](Json& j) { j["cardsInHand"] = 6; }); },
         "game_config.json: cardsInHand: the Hussites dealing heap holds 5 cards, fewer than cardsInHand (6)"},
        {"a rarity without copies empties a heap",
         [](ContentFolder& f) {
             f.Edit("game_config.json", [](Json& j) { j["cardDistributionInHeap"][0]["amount"] = 0; });
         },
         "game_config.json: cardsInHand: the Hussites dealing heap holds 1 cards, fewer than cardsInHand (3)"},
        {"more copies of a card than a heap may hold",
         [](ContentFolder& f) {
             f.Edit("levels/l1.json", [](Json& j) {
                 j["aiCardDistributionInHeap"] = Json::array({{{"distribution", "Common"}, {"amount", 100000000}}});
             });
         },
         "levels/l1.json: aiCardDistributionInHeap[0].amount: is 100000000, more than 100 copies of a card"},
        {"the bound holds for the configuration's table too",
         [](ContentFolder& f) {
             f.Edit("game_config.json", [](Json& j) { j["cardDistributionInHeap"][1]["amount"] = 101; });
         },
         "game_config.json: cardDistributionInHeap[1].amount: is 101, more than 100 copies of a card"},
        {"unknown rarity",
         [](ContentFolder& f) {
             f.Edit("game_config.json", [](Json& j) { j["cardDistributionInHeap"][1]["distribution"] = "Epic"; });
         },
         "game_config.json: cardDistributionInHeap[1].distribution: unknown value \"Epic\" (expected Common, Uncommon, "
         "Rare)"},
        {"card listed twice",
         [](ContentFolder& f) {
             f.Edit("game_config.json", [](Json& j) { j["cardDatabase"].push_back("cards/h_a.json"); });
         },
         "game_config.json: cardDatabase[4]: cards/h_a.json is listed twice"},
        {"missing picture", [](ContentFolder& f) { f.Remove("pictures/card_c_a.png"); },
         "cards/c_a.json: visualFront: pictures/card_c_a.png does not exist"},
        {"picture outside the folder",
         [](ContentFolder& f) { f.Edit("levels/l0.json", [](Json& j) { j["backgroundVisual"] = "../outside.png"; }); },
         "levels/l0.json: backgroundVisual: \"../outside.png\" is not a path inside the content folder"},
        {"absolute reference",
         [](ContentFolder& f) { f.Edit("game_config.json", [](Json& j) { j["cardDatabase"][0] = "/etc/passwd"; }); },
         "game_config.json: cardDatabase[0]: \"/etc/passwd\" is not a path inside the content folder"},
        {"missing card back picture", [](ContentFolder& f) { f.Remove("pictures/back_CrusadersMelee.png"); },
         "visual_database.json: cardBacks[2].visual: pictures/back_CrusadersMelee.png does not exist"},
        {"missing sound", [](ContentFolder& f) { f.Remove("sounds/step2.ogg"); },
         "sound_database.json: fightSteps[1]: sounds/step2.ogg does not exist"},
        {"missing visual database", [](ContentFolder& f) { f.Remove("visual_database.json"); },
         "game_config.json: visualDatabase: visual_database.json does not exist"},
        {"no levels",
         [](ContentFolder& f) { f.Edit("game_config.json", [](Json& j) { j["levelDatabase"] = Json::array(); }); },
         "game_config.json: levelDatabase: must hold at least the Skirmish level"},
        {"a spell type missing", [](ContentFolder& f) { f.Remove("spells/Scout.json"); },
         "spells: spellType: no definition of Scout"},
        {"a spell type twice",
         [](ContentFolder& f) { f.Edit("spells/WarCry.json", [](Json& j) { j["spellType"] = "Defense"; }); },
         "spells/WarCry.json: spellType: Defense is already defined by spells/Defense.json"},
        {"not an object", [](ContentFolder& f) { f.WriteText("levels/l0.json", "[1, 2]"); },
         "levels/l0.json: (file): expected a JSON object"},
    };
    for (const Case& c : cases)
    {
        ContentFolder folder;
        c.breakIt(folder);
        engine::LogCapture log;
        const GameContentLoad load = GameContent::Load(folder.Path());
        EXPECT_FALSE(load) << c.what;
        EXPECT_EQ(load.content, nullptr) << c.what;
        EXPECT_EQ(load.error.substr(0, c.error.size()), c.error) << c.what;
        EXPECT_EQ(log.Texts(engine::LogLevel::Error), std::vector<std::string>{load.error}) << c.what;
    }
}

#ifdef CHALICE_CONTENT_DIR
TEST_F(GameContentTest, ShippedContentLoads)
{
    const GameContentLoad load = GameContent::Load(CHALICE_CONTENT_DIR);
    ASSERT_TRUE(load) << load.error;
    const GameConfigSO& config = load.content->gameConfig();
    EXPECT_EQ(config.cardsInHand, 7);
    EXPECT_EQ(config.cardDatabase.size(), 18u);
    for (std::size_t i = 0; i < config.levelDatabase.size(); ++i)
        EXPECT_EQ(config.levelDatabase[i]->levelIndex, static_cast<std::int32_t>(i));
    for (const CardSO* card : config.cardDatabase)
        EXPECT_FALSE(card->VisualBack().empty()) << card->name;
    EXPECT_EQ(Hand::DealingHeapSize(config, GameFaction::Hussites), 24u);
    EXPECT_EQ(Hand::DealingHeapSize(config, GameFaction::Crusaders), 24u);
}
#endif
