#include "game/game_content.hpp"

#include "engine/core/engine.hpp"
#include "engine/log/format.hpp"
#include "engine/log/log.hpp"
#include "game/hand.hpp"

#include <algorithm>
#include <fstream>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <set>
#include <sstream>
#include <stdexcept>

using Json = nlohmann::json;
using GameFaction = GameController::GameFaction;

namespace {

/// The one fault of a load; caught in Load and turned into its message.
class ContentFault : public std::runtime_error
{
  public:
    // Joins the three parts into the text that ends up in GameContentLoad::error. When the fault
    // concerns a whole document or folder, callers pass "(file)" or "(folder)" as the field, so
    // the message keeps its three-part shape.
    ContentFault(const std::string& file, const std::string& field, const std::string& fault)
        : std::runtime_error(file + ": " + field + ": " + fault)
    {
    }
};

// Only declared, so asking for the names of an enum without a specialisation below fails to
// compile.
template <class E> struct EnumNames;

// Lists just the two sides a card or card back can belong to. Unset and Both are left out, so a
// document that names either is refused as an unknown value.
template <> struct EnumNames<GameFaction>
{
    static constexpr std::array<std::pair<const char*, GameFaction>, 2> sides{
        {{"Hussites", GameFaction::Hussites}, {"Crusaders", GameFaction::Crusaders}}};
};

} // namespace

/// Reads one content folder. Every check throws a ContentFault naming the file and field.
class GameContentLoader
{
  public:
    // Uses new because GameContent's default constructor is private: the friendship covers this
    // class but not std::make_unique.
    explicit GameContentLoader(const std::filesystem::path& contentDir) : content(new GameContent())
    {
        // Must be set before any read, since Resolve puts this folder in front of each reference.
        content->dir = contentDir;
    }

    // Good for one call: it gives the content away and leaves the loader empty. If a read throws,
    // the half-filled content stays with the loader and is destroyed with it.
    std::unique_ptr<GameContent> Run()
    {
        // Passing the same name as referrer and reference marks a document that nothing else
        // names, which changes the message when it is missing. The parsed root has to outlive
        // ReadConfig, which works with references into it.
        const Json root = ReadDocument("game_config.json", "(file)", "game_config.json");
        ReadConfig("game_config.json", root);
        ReadSpells();
        // The explicit move is required: content is a member, not a local, and a unique_ptr cannot
        // be copied.
        return std::move(content);
    }

  private:
    // Sole owner during the load. Ownership later moves by handing over the pointer, so the object
    // keeps its address and the pointers taken into it while reading stay valid.
    std::unique_ptr<GameContent> content;

    // --- files and references

    /// A relative path that stays inside the content folder.
    static bool IsSafeReference(const std::string& reference)
    {
        if (reference.empty()) return false;
        const std::filesystem::path path(reference);
        // The root name and root directory are tested separately because a path such as "C:x.png"
        // or "/x.png" is not absolute on Windows, yet joining it to the content folder would drop
        // all or part of that folder.
        if (path.is_absolute() || path.has_root_name() || path.has_root_directory()) return false;
        // Compares whole path components, so "art/a..b.png" passes while "cards/../art/a.png" is
        // refused, even though it would end up inside the folder again.
        for (const auto& part : path)
            if (part == "..") return false;
        return true;
    }

    // Turns a reference from a document into a path on disk. The file helpers go through here, so
    // the check comes before the disk is touched; file and field only serve the message.
    std::filesystem::path Resolve(const std::string& file, const std::string& field, const std::string& reference)
    {
        if (!IsSafeReference(reference))
            throw ContentFault(file, field, "\"" + reference + "\" is not a path inside the content folder");
        return content->dir / reference;
    }

    /// The referenced file must exist as a regular file.
    void RequireFile(const std::string& file, const std::string& field, const std::string& reference,
                     const std::string& extension)
    {
        const auto path = Resolve(file, field, reference);
        // An exact, case-sensitive comparison that includes the dot: "a.PNG" fails where ".png" is
        // asked for. It looks at the name only; the file's contents are not opened here.
        if (!reference.ends_with(extension))
            throw ContentFault(file, field, "\"" + reference + "\" is not a " + extension + " file");
        // The error_code overload does not throw. A path that cannot be examined gives false and
        // is reported as not existing, so the message still names the field.
        std::error_code ec;
        if (!std::filesystem::is_regular_file(path, ec)) throw ContentFault(file, field, reference + " does not exist");
    }

    /// Parses a referenced JSON document; a missing file is the referrer's fault, malformed JSON
    /// the document's own.
    Json ReadDocument(const std::string& referrer, const std::string& field, const std::string& reference)
    {
        const auto path = Resolve(referrer, field, reference);
        std::error_code ec;
        if (!std::filesystem::is_regular_file(path, ec))
        {
            // Picks whom to blame. A missing root document reads "game_config.json: (file): does
            // not exist in ..." with the folder, while a missing fifth card reads
            // "game_config.json: cardDatabase[4]: ... does not exist", pointing at the entry to
            // correct.
            if (referrer == reference)
                throw ContentFault(reference, "(file)", "does not exist in " + content->dir.string());
            throw ContentFault(referrer, field, reference + " does not exist");
        }
        std::ifstream in(path, std::ios::binary);
        if (!in) throw ContentFault(reference, "(file)", "cannot be read");
        std::stringstream text;
        // An empty file leaves the text empty, which the parser rejects, so it is reported as
        // malformed JSON.
        text << in.rdbuf();
        // The last argument turns parser exceptions off. A syntax error then comes back as a
        // discarded value, which must be tested before the document is used.
        Json document = Json::parse(text.str(), nullptr, false);
        if (document.is_discarded()) throw ContentFault(reference, "(file)", "malformed JSON");
        // The field readers look up keys, so a list or bare value at the top level is refused here
        // once for all of them.
        if (!document.is_object()) throw ContentFault(reference, "(file)", "expected a JSON object");
        return document;
    }

    // --- fields

    static const Json& Field(const std::string& file, const Json& object, const std::string& key,
                             const std::string& fieldName)
    {
        // Returns a reference into the document, which must stay alive while the result is used. A
        // key holding null counts as present and then fails the caller's type check. The key is
        // looked up in the nearest object, while fieldName carries the full position for the
        // message, such as "cardBacks[2].faction" for the key "faction".
        const auto it = object.find(key);
        if (it == object.end()) throw ContentFault(file, fieldName, "missing");
        return *it;
    }

    static std::string String(const std::string& file, const Json& object, const std::string& key,
                              const std::string& fieldName)
    {
        const Json& value = Field(file, object, key, fieldName);
        if (!value.is_string()) throw ContentFault(file, fieldName, "expected a text");
        return value.get<std::string>();
    }

    static std::int32_t Integer(const std::string& file, const Json& object, const std::string& key,
                                const std::string& fieldName)
    {
        // Goes through 64 bits so that a number too large for the field is reported instead of
        // being cut down to some other value.
        const Json& value = Field(file, object, key, fieldName);
        // Accepts signed and unsigned integers but not a number written with a fraction, so 7.0 is
        // refused.
        if (!value.is_number_integer()) throw ContentFault(file, fieldName, "expected an integer");
        // The parser stores non-negative integers as unsigned, and a very large one would turn
        // negative when cast. 18446744073709551615 would become -1 and pass the range test;
        // limited to 2^40 first, it stays positive and fails as it must. Any value that fits 32
        // bits is far below the limit and is unchanged.
        const auto wide =
            value.is_number_unsigned()
                ? static_cast<std::int64_t>(std::min<std::uint64_t>(value.get<std::uint64_t>(), std::uint64_t(1) << 40))
                : value.get<std::int64_t>();
        if (wide < std::numeric_limits<std::int32_t>::min() || wide > std::numeric_limits<std::int32_t>::max())
            throw ContentFault(file, fieldName, "is outside the 32-bit integer range");
        return static_cast<std::int32_t>(wide);
    }

    static bool Boolean(const std::string& file, const Json& object, const std::string& key,
                        const std::string& fieldName)
    {
        // No conversion from other types: 0, 1 and "true" are faults.
        const Json& value = Field(file, object, key, fieldName);
        if (!value.is_boolean()) throw ContentFault(file, fieldName, "expected true or false");
        return value.get<bool>();
    }

    static const Json& Array(const std::string& file, const Json& object, const std::string& key,
                             const std::string& fieldName)
    {
        // An empty list is accepted here; callers that need an entry check for that themselves.
        const Json& value = Field(file, object, key, fieldName);
        if (!value.is_array()) throw ContentFault(file, fieldName, "expected a list");
        return value;
    }

    template <class E, std::size_t N>
    static E Enumeration(const std::string& file, const Json& object, const std::string& key,
                         const std::string& fieldName, const std::array<std::pair<const char*, E>, N>& names)
    {
        // Maps a text to an enum value by exact, case-sensitive match. The array's size is
        // deduced, so a new name needs only a new row in its table.
        const std::string text = String(file, object, key, fieldName);
        for (const auto& [name, value] : names)
            if (text == name) return value;
        // Reached only when nothing matched. The message lists the accepted names in table order,
        // for example "expected Melee, RangedOrCavalry".
        std::string allowed;
        for (const auto& entry : names)
            allowed += (allowed.empty() ? "" : ", ") + std::string(entry.first);
        throw ContentFault(file, fieldName, "unknown value \"" + text + "\" (expected " + allowed + ")");
    }

    static constexpr std::array<std::pair<const char*, CardSO::AttackType>, 2> attackTypes{
        {{"Melee", CardSO::AttackType::Melee}, {"RangedOrCavalry", CardSO::AttackType::RangedOrCavalry}}};
    static constexpr std::array<std::pair<const char*, CardSO::Distribution>, 3> distributions{
        {{"Common", CardSO::Distribution::Common},
         {"Uncommon", CardSO::Distribution::Uncommon},
         {"Rare", CardSO::Distribution::Rare}}};
    // Also serves as the list of spells that must exist: ReadSpells walks it at the end and
    // demands a definition for each row.
    static constexpr std::array<std::pair<const char*, SpellSO::SpellType>, 4> spellTypes{
        {{"Defense", SpellSO::SpellType::Defense},
         {"Scout", SpellSO::SpellType::Scout},
         {"Tactics", SpellSO::SpellType::Tactics},
         {"WarCry", SpellSO::SpellType::WarCry}}};

    std::string Picture(const std::string& file, const Json& object, const std::string& key,
                        const std::string& fieldName)
    {
        // Returns the reference as written, relative to the content folder, not the resolved path.
        // Whoever opens the picture has to join it with contentDir().
        std::string reference = String(file, object, key, fieldName);
        RequireFile(file, fieldName, reference, ".png");
        return reference;
    }

    std::string Sound(const std::string& file, const Json& object, const std::string& key, const std::string& fieldName)
    {
        // Same contract as Picture, for ".ogg" clips: the file's existence is checked and the
        // relative reference returned.
        std::string reference = String(file, object, key, fieldName);
        RequireFile(file, fieldName, reference, ".ogg");
        return reference;
    }

    static std::string AssetName(const std::string& reference)
    {
        // Drops the folders and the last extension: "cards/archer.json" gives "archer". Renaming a
        // document therefore renames its definition.
        return std::filesystem::path(reference).stem().string();
    }

    // --- documents

    void ReadConfig(const std::string& file, const Json& root)
    {
        // Fills the configuration in dependency order. Steps that pass config on to a heap check
        // rely on the hand size, distribution table and cards read above them.
        GameConfigSO& config = content->config;

        config.gameProgressSync = String(file, root, "gameProgressSync", "gameProgressSync");
        // The parsed document is thrown away. This only proves that the file exists and holds a
        // JSON object; the configuration keeps the path. The card template below is treated the
        // same way.
        ReadDocument(file, "gameProgressSync", config.gameProgressSync);
        config.cardTemplate = String(file, root, "cardTemplate", "cardTemplate");
        ReadDocument(file, "cardTemplate", config.cardTemplate);

        config.cardsInHand = Integer(file, root, "cardsInHand", "cardsInHand");
        // With a minimum of 1, the later casts to std::size_t for the heap comparisons cannot wrap
        // around.
        if (config.cardsInHand < 1) throw ContentFault(file, "cardsInHand", "must be at least 1");

        config.cardDistributionInHeap = ReadDistributionTable(file, root, "cardDistributionInHeap");

        std::string visualsRef = String(file, root, "visualDatabase", "visualDatabase");
        ReadVisualDatabase(visualsRef, ReadDocument(file, "visualDatabase", visualsRef));
        // Points at a member of the same GameContent, so configuration and database share one
        // lifetime.
        config.visualDatabase = &content->visuals;
        std::string soundsRef = String(file, root, "soundDatabase", "soundDatabase");
        ReadSoundDatabase(soundsRef, ReadDocument(file, "soundDatabase", soundsRef));
        config.soundDatabase = &content->sounds;

        const Json& cardRefs = Array(file, root, "cardDatabase", "cardDatabase");
        // Holds normalised paths, so "cards/a.json" and "cards/./a.json" count as the same card. A
        // repeat is caught before the document is read, hence no second CardSO is made for it.
        std::set<std::string> seenCards;
        for (std::size_t i = 0; i < cardRefs.size(); ++i)
        {
            const std::string field = "cardDatabase[" + std::to_string(i) + "]";
            if (!cardRefs[i].is_string()) throw ContentFault(file, field, "expected a path");
            const std::string reference = cardRefs[i].get<std::string>();
            if (!seenCards.insert(std::filesystem::path(reference).lexically_normal().string()).second)
                throw ContentFault(file, field, reference + " is listed twice");
            // Keeps the address of an element in the cards deque. Adding at the end of a deque
            // leaves references to its elements valid, which a vector would not do when it grows.
            config.cardDatabase.push_back(&ReadCard(reference, ReadDocument(file, field, reference)));
        }

        const Json& levelRefs = Array(file, root, "levelDatabase", "levelDatabase");
        // Entry 0 is the Skirmish level, so an empty list would leave nothing at that index.
        if (levelRefs.empty()) throw ContentFault(file, "levelDatabase", "must hold at least the Skirmish level");
        std::set<std::string> seenLevels;
        for (std::size_t i = 0; i < levelRefs.size(); ++i)
        {
            const std::string field = "levelDatabase[" + std::to_string(i) + "]";
            if (!levelRefs[i].is_string()) throw ContentFault(file, field, "expected a path");
            const std::string reference = levelRefs[i].get<std::string>();
            if (!seenLevels.insert(std::filesystem::path(reference).lexically_normal().string()).second)
                throw ContentFault(file, field, reference + " is listed twice");
            const LevelSO& level = ReadLevel(reference, ReadDocument(file, field, reference));
            // Ties the number in the level's document to its place in the list, so either can be
            // used to find it. A document saying 3 at entry 2 is refused, and the message names
            // that document along with both numbers. Reordering levelDatabase means updating
            // levelIndex in the levels that moved.
            if (level.levelIndex != static_cast<std::int32_t>(i))
                throw ContentFault(reference, "levelIndex",
                                   "is " + std::to_string(level.levelIndex) + " but the level is entry " +
                                       std::to_string(i) + " of levelDatabase in " + file);
            // Levels without a table of their own skip this. The check sits here and not in
            // ReadLevel, so a wrong levelIndex is reported before a short heap.
            if (level.aiCardDistributionInHeap)
                RequireFullHeaps(reference, "aiCardDistributionInHeap", *level.aiCardDistributionInHeap);
            if (level.playerCardDistributionInHeap)
                RequireFullHeaps(reference, "playerCardDistributionInHeap", *level.playerCardDistributionInHeap);
            config.levelDatabase.push_back(&level);
        }

        // Runs after the card list is complete. A heap of exactly cardsInHand cards is enough:
        // with a hand of 7, a heap of 7 passes and one of 6 is a fault. Both factions are checked,
        // Hussites first, so that side is named when both fall short.
        for (GameFaction side : {GameFaction::Hussites, GameFaction::Crusaders})
        {
            const auto heap = Hand::DealingHeapSize(config, side);
            if (heap < static_cast<std::size_t>(config.cardsInHand))
                throw ContentFault(file, "cardsInHand",
                                   "the " + ToText(side) + " dealing heap holds " + std::to_string(heap) +
                                       " cards, fewer than cardsInHand (" + std::to_string(config.cardsInHand) + ")");
        }
    }

    std::vector<CardDistributionInHeap> ReadDistributionTable(const std::string& file, const Json& doc,
                                                              const std::string& name)
    {
        std::vector<CardDistributionInHeap> table;
        const Json& rows = Array(file, doc, name, name);
        for (std::size_t i = 0; i < rows.size(); ++i)
        {
            const std::string field = name + "[" + std::to_string(i) + "]";
            if (!rows[i].is_object()) throw ContentFault(file, field, "expected an object");
            CardDistributionInHeap row;
            row.distribution = Enumeration(file, rows[i], "distribution", field + ".distribution", distributions);
            row.amount = Integer(file, rows[i], "amount", field + ".amount");
            if (row.amount > CardDistributionInHeap::kMaxAmount)
                throw ContentFault(file, field + ".amount",
                                   "is " + std::to_string(row.amount) + ", more than " +
                                       std::to_string(CardDistributionInHeap::kMaxAmount) + " copies of a card");
            table.push_back(row);
        }
        return table;
    }

    // Either faction may be the computer's or the player's, so both heaps must fill a hand.
    void RequireFullHeaps(const std::string& file, const std::string& field,
                          const std::vector<CardDistributionInHeap>& table)
    {
        // Needs cardsInHand and the card list to be filled already, so it may only be called once
        // the cards are read. The table under test is passed explicitly, since it belongs to a
        // level and not to the configuration.
        const GameConfigSO& config = content->config;
        for (GameFaction side : {GameFaction::Hussites, GameFaction::Crusaders})
        {
            const auto heap = Hand::DealingHeapSize(config, side, table);
            if (heap < static_cast<std::size_t>(config.cardsInHand))
                throw ContentFault(file, field,
                                   "the " + ToText(side) + " dealing heap holds " + std::to_string(heap) +
                                       " cards, fewer than cardsInHand (" + std::to_string(config.cardsInHand) + ")");
        }
    }

    const CardSO& ReadCard(const std::string& file, const Json& doc)
    {
        // The card is created in its final place and filled there, so the returned reference can
        // be stored. If a later field is at fault, the unfinished card goes away with the rest of
        // the content.
        CardSO& card = content->cards.emplace_back();
        card.name = AssetName(file);
        // A link back to the owner's configuration, which is still being filled at this moment;
        // only its address is taken here.
        card.gameConfig = &content->config;
        card.visualFront = Picture(file, doc, "visualFront", "visualFront");
        card.faction = Enumeration(file, doc, "faction", "faction", EnumNames<GameFaction>::sides);
        card.unitName = String(file, doc, "unitName", "unitName");
        card.attackType = Enumeration(file, doc, "attackType", "attackType", attackTypes);
        card.rangedOrCavalry = Integer(file, doc, "rangedOrCavalry", "rangedOrCavalry");
        card.melee = Integer(file, doc, "melee", "melee");
        card.distribution = Enumeration(file, doc, "distribution", "distribution", distributions);
        return card;
    }

    const LevelSO& ReadLevel(const std::string& file, const Json& doc)
    {
        // Built in place like a card. The index is only read here; ReadConfig compares it with the
        // level's position.
        LevelSO& level = content->levels.emplace_back();
        level.name = AssetName(file);
        level.levelIndex = Integer(file, doc, "levelIndex", "levelIndex");
        level.backgroundVisual = Picture(file, doc, "backgroundVisual", "backgroundVisual");
        level.unlocksSpell = Boolean(file, doc, "unlocksSpell", "unlocksSpell");
        // From here on keys may be absent, and the member then keeps its default from LevelSO. A
        // key that is present must have the right type, so writing null is a fault and not a way
        // to leave it out.
        if (doc.contains("place")) level.place = String(file, doc, "place", "place");
        if (doc.contains("year")) level.year = Integer(file, doc, "year", "year");
        if (doc.contains("aiCardDistributionInHeap"))
            level.aiCardDistributionInHeap = ReadDistributionTable(file, doc, "aiCardDistributionInHeap");
        if (doc.contains("playerCardDistributionInHeap"))
            level.playerCardDistributionInHeap = ReadDistributionTable(file, doc, "playerCardDistributionInHeap");
        return level;
    }

    void ReadVisualDatabase(const std::string& file, const Json& doc)
    {
        VisualDatabasePaths& v = content->visuals;
        // May be empty, but an entry that is given must be complete. The back is assembled in a
        // local and moved in at the end.
        const Json& backs = Array(file, doc, "cardBacks", "cardBacks");
        for (std::size_t i = 0; i < backs.size(); ++i)
        {
            const std::string field = "cardBacks[" + std::to_string(i) + "]";
            if (!backs[i].is_object()) throw ContentFault(file, field, "expected an object");
            CardBackPath back;
            back.inspectorLabel = String(file, backs[i], "inspectorLabel", field + ".inspectorLabel");
            back.faction = Enumeration(file, backs[i], "faction", field + ".faction", EnumNames<GameFaction>::sides);
            back.attackType = Enumeration(file, backs[i], "attackType", field + ".attackType", attackTypes);
            back.visual = Picture(file, backs[i], "visual", field + ".visual");
            v.cardBacks.push_back(std::move(back));
        }
        // Pairs each JSON key with the member it fills. The loop below reads them all as required
        // pictures, so a new picture needs a member and one row here, and the built content must
        // then supply the file.
        const std::pair<const char*, std::string VisualDatabasePaths::*> pictures[] = {
            {"strengthIndicatorUnitHussites", &VisualDatabasePaths::strengthIndicatorUnitHussites},
            {"strengthIndicatorUnitCrusaders", &VisualDatabasePaths::strengthIndicatorUnitCrusaders},
            {"factionDefeated", &VisualDatabasePaths::factionDefeated},
            {"factionWon", &VisualDatabasePaths::factionWon},
            {"factionDrawGame", &VisualDatabasePaths::factionDrawGame},
            {"resultButtonDefeated", &VisualDatabasePaths::resultButtonDefeated},
            {"resultButtonWon", &VisualDatabasePaths::resultButtonWon},
            {"resultButtonDrawGame", &VisualDatabasePaths::resultButtonDrawGame},
            {"bgPlayerLostHussites", &VisualDatabasePaths::bgPlayerLostHussites},
            {"bgPlayerWonHussites", &VisualDatabasePaths::bgPlayerWonHussites},
            {"bgPlayerWonCampaignHussites", &VisualDatabasePaths::bgPlayerWonCampaignHussites},
            {"bgDrawGameHussites", &VisualDatabasePaths::bgDrawGameHussites},
            {"bgPlayerLostCrusaders", &VisualDatabasePaths::bgPlayerLostCrusaders},
            {"bgPlayerWonCrusaders", &VisualDatabasePaths::bgPlayerWonCrusaders},
            {"bgPlayerWonCampaignCrusaders", &VisualDatabasePaths::bgPlayerWonCampaignCrusaders},
            {"bgDrawGameCrusaders", &VisualDatabasePaths::bgDrawGameCrusaders},
            {"factionHussitesVisual", &VisualDatabasePaths::factionHussitesVisual},
            {"factionCrusadersVisual", &VisualDatabasePaths::factionCrusadersVisual},
        };
        for (const auto& [key, member] : pictures)
            v.*member = Picture(file, doc, key, key);
    }

    void ReadSoundDatabase(const std::string& file, const Json& doc)
    {
        SoundDatabasePaths& s = content->sounds;
        // The same key-to-member table as for the pictures, read as required ".ogg" clips.
        const std::pair<const char*, std::string SoundDatabasePaths::*> clips[] = {
            {"uiClick", &SoundDatabasePaths::uiClick},
            {"battleHustle", &SoundDatabasePaths::battleHustle},
            {"cardPicked", &SoundDatabasePaths::cardPicked},
            {"cardPlayed", &SoundDatabasePaths::cardPlayed},
            {"cardRevealed", &SoundDatabasePaths::cardRevealed},
            {"spellPlayed", &SoundDatabasePaths::spellPlayed},
            {"spellPurchased", &SoundDatabasePaths::spellPurchased},
            {"moraleBoostCardRevealed", &SoundDatabasePaths::moraleBoostCardRevealed},
            {"moraleNeutralCardRevealed", &SoundDatabasePaths::moraleNeutralCardRevealed},
            {"moraleDecreaseCardRevealed", &SoundDatabasePaths::moraleDecreaseCardRevealed},
            {"fightSwordsDrawn", &SoundDatabasePaths::fightSwordsDrawn},
            {"fightEndedAsDrawGame", &SoundDatabasePaths::fightEndedAsDrawGame},
            {"fightEndedWithSuccess", &SoundDatabasePaths::fightEndedWithSuccess},
            {"fightEndedWithFailure", &SoundDatabasePaths::fightEndedWithFailure},
        };
        for (const auto& [key, member] : clips)
            s.*member = Sound(file, doc, key, key);
        // Entries are bare strings with no key of their own, so Sound cannot read them; the type
        // and file checks are done by hand, and the index goes into the message. Order is kept and
        // repeats are allowed.
        const Json& steps = Array(file, doc, "fightSteps", "fightSteps");
        if (steps.empty()) throw ContentFault(file, "fightSteps", "must name at least one clip");
        for (std::size_t i = 0; i < steps.size(); ++i)
        {
            const std::string field = "fightSteps[" + std::to_string(i) + "]";
            if (!steps[i].is_string()) throw ContentFault(file, field, "expected a path");
            const std::string reference = steps[i].get<std::string>();
            RequireFile(file, field, reference, ".ogg");
            s.fightSteps.push_back(reference);
        }
    }

    void ReadSpells()
    {
        // Unlike cards and levels, spells are found by looking in the folder, not listed in the
        // configuration: dropping in a file is enough to have it read.
        const auto folder = content->dir / "spells";
        std::error_code ec;
        if (!std::filesystem::is_directory(folder, ec)) throw ContentFault("spells", "(folder)", "does not exist");
        std::vector<std::string> files;
        // Takes ".json" entries directly in the folder, without descending into subfolders. A
        // failure to open the folder sets ec and gives no iterations, which is why ec is tested
        // after the loop. The slash is written out so that names look alike on every platform.
        for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
            if (entry.path().extension() == ".json") files.push_back("spells/" + entry.path().filename().string());
        if (ec) throw ContentFault("spells", "(folder)", "cannot be listed");
        // Directory order is unspecified. Sorting makes the load repeatable: if two files define
        // the same spell, the one later by name is the one reported.
        std::sort(files.begin(), files.end());

        // Remembers which file filled each slot, so that a duplicate's message can name both
        // files. An empty text means the slot is still free.
        std::array<std::string, 4> definedBy;
        for (const auto& file : files)
        {
            const Json doc = ReadDocument(file, "(file)", file);
            SpellSO& spell = content->spells.emplace_back();
            spell.name = AssetName(file);
            spell.spellType = Enumeration(file, doc, "spellType", "spellType", spellTypes);
            spell.visualHussites = Picture(file, doc, "visualHussites", "visualHussites");
            spell.visualCrusaders = Picture(file, doc, "visualCrusaders", "visualCrusaders");
            spell.title = String(file, doc, "title", "title");
            spell.description = String(file, doc, "description", "description");
            // The enum's numeric value is the index, here and in GameContent::Spell, so the two
            // must keep using the same mapping.
            const auto slot = static_cast<std::size_t>(spell.spellType);
            if (!definedBy[slot].empty())
                throw ContentFault(file, "spellType",
                                   ToText(spell.spellType) + " is already defined by " + definedBy[slot]);
            definedBy[slot] = file;
            content->spellsByType[slot] = &spell;
        }
        // Completes the one-per-type rule: duplicates were refused above, and gaps are refused
        // here. This is what lets GameContent::Spell dereference its pointer without a test.
        for (const auto& [name, type] : spellTypes)
            if (content->spellsByType[static_cast<std::size_t>(type)] == nullptr)
                throw ContentFault("spells", "spellType", std::string("no definition of ") + name);
    }
};

// Turns exceptions into a result, so callers test the returned value. Content and error exclude
// each other: content is assigned only if Run returns, and error only if something threw.
GameContentLoad GameContent::Load(const std::filesystem::path& contentDir)
{
    GameContentLoad result;
    try
    {
        // The loader is a temporary. On success its content has been moved out; on a throw its
        // destructor frees whatever was built. From here on the content is held as const.
        result.content = GameContentLoader(contentDir).Run();
    }
    catch (const ContentFault& fault)
    {
        // This handler must stay ahead of the general one, since ContentFault is itself a
        // std::exception and would otherwise get the "cannot be loaded" prefix on top of its own
        // file and field.
        result.error = fault.what();
    }
    catch (const std::exception& e)
    {
        // Filesystem or allocation trouble: still one message, still no content.
        result.error = "game_config.json: (file): cannot be loaded: " + std::string(e.what());
    }
    if (!result.error.empty()) engine::Log::Error(result.error);
    return result;
}

const GameContent* GameContent::Shared()
{
    // A function-local static is initialised once, even with several threads calling. A failure is
    // kept as well: later calls return nullptr without another attempt or log entry, so the engine
    // must be running with its content folder set before the first call.
    static const GameContentLoad shared = [] {
        const engine::Engine* running = engine::Engine::CurrentOrNull();
        if (running == nullptr || running->config().contentDir.empty())
        {
            // Logs for itself because this path never reaches Load, which does the logging
            // otherwise.
            GameContentLoad none;
            none.error = "game_config.json: (file): no content folder is configured";
            engine::Log::Error(none.error);
            return none;
        }
        return Load(running->config().contentDir);
    }();
    // The static keeps ownership; callers only borrow the pointer and must not delete it. A failed
    // load holds no content, so this gives nullptr.
    return shared.content.get();
}
