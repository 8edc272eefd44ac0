#include "progress/game_progress.hpp"

#include "engine/json/json_guard.hpp"

#include <algorithm>
#include <limits>
#include <optional>

namespace {

// Checks the range before narrowing, so 2147483648 throws instead of wrapping to a negative
// number. A value written with a fraction, such as 2.0, is refused as well.
std::int32_t ReadInt32(const engine::Json& value, const char* key)
{
    if (!value.is_number_integer()) throw GameProgress::ParseError(std::string(key) + ": expected an integer");
    // Large unsigned values need their own check: read as signed, 18446744073709551615 would
    // become -1 and pass the range test below.
    if (value.is_number_unsigned())
    {
        if (value.get<std::uint64_t>() > static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max()))
            throw GameProgress::ParseError(std::string(key) + ": out of range");
        return static_cast<std::int32_t>(value.get<std::uint64_t>());
    }
    const auto number = value.get<std::int64_t>();
    if (number < std::numeric_limits<std::int32_t>::min() || number > std::numeric_limits<std::int32_t>::max())
        throw GameProgress::ParseError(std::string(key) + ": out of range");
    return static_cast<std::int32_t>(number);
}

// A missing or null list reads as an empty one, so a restore never hands the game no list at all.
std::vector<std::int32_t> ReadList(const engine::Json& root, const char* key)
{
    std::vector<std::int32_t> list;
    const auto found = root.find(key);
    if (found == root.end() || found->is_null()) return list;
    if (!found->is_array()) throw GameProgress::ParseError(std::string(key) + ": expected an array");
    list.reserve(found->size());
    // One bad element rejects the whole text, not just this list.
    for (const auto& element : *found)
        list.push_back(ReadInt32(element, key));
    return list;
}

} // namespace

GameProgress::GameProgress()
    : _pf(GameController::PlayerFaction), _rcli(GameController::reachedCampaignLevelIndex),
      _as(GameController::acquiredSpells), _lwsaa(GameController::levelsWhereSpellsAlreadyAcquired)
{
}

GameProgress::GameProgress(std::string_view serializedProgress)
{
    if (serializedProgress.size() > maxSerializedLength)
        throw ParseError(std::to_string(serializedProgress.size()) + " bytes, more than the " +
                         std::to_string(maxSerializedLength) + " a progress text may hold");
    // Any fault of the library (a number beyond a double such as 1e400 is out_of_range, not a
    // parse error) must read as an unreadable text; letting it out would end every start.
    std::string error;
    std::optional<engine::Json> parsed = engine::ParseJsonGuarded(serializedProgress, error);
    if (!parsed) throw ParseError(error);
    const engine::Json& root = *parsed;
    if (!root.is_object()) throw ParseError("expected a JSON object");

    if (const auto pf = root.find("_pf"); pf != root.end())
        _pf = static_cast<GameController::GameFaction>(ReadInt32(*pf, "_pf"));
    if (const auto rcli = root.find("_rcli"); rcli != root.end()) _rcli = ReadInt32(*rcli, "_rcli");
    _as = ReadList(root, "_as");
    _lwsaa = ReadList(root, "_lwsaa");
}

std::optional<std::string> GameProgress::Impossibility(const std::vector<const LevelSO*>& levelDatabase) const
{
    const auto levelCount = static_cast<std::int64_t>(levelDatabase.size());
    if (!GameController::IsSide(_pf))
        return "_pf: " + std::to_string(static_cast<std::int32_t>(_pf)) + " is not a side";
    if (_rcli < GameController::initialLevelIndex)
        return "_rcli: " + std::to_string(_rcli) + " is below the first campaign level";
    // A finished campaign records the length of the level database.
    if (levelCount > 0 && _rcli > levelCount)
        return "_rcli: " + std::to_string(_rcli) + " is beyond a finished campaign of " +
               std::to_string(levelCount - 1) + " levels";
    if (_as.size() > static_cast<std::size_t>(GameController::spellCount))
        return "_as: " + std::to_string(_as.size()) + " spells, more than there are";
    for (std::size_t i = 0; i < _as.size(); ++i)
    {
        if (_as[i] < 0 || _as[i] >= GameController::spellCount)
            return "_as: " + std::to_string(_as[i]) + " is no spell";
        if (std::find(_as.begin(), _as.begin() + static_cast<std::ptrdiff_t>(i), _as[i]) !=
            _as.begin() + static_cast<std::ptrdiff_t>(i))
            return "_as: spell " + std::to_string(_as[i]) + " taken twice";
    }
    // Each spell is taken on the level whose win granted it, so the lists grow together.
    if (_lwsaa.size() != _as.size())
        return "_lwsaa: " + std::to_string(_lwsaa.size()) + " levels for " + std::to_string(_as.size()) + " spells";
    for (std::size_t i = 0; i < _lwsaa.size(); ++i)
    {
        const std::int32_t level = _lwsaa[i];
        if (level < GameController::initialLevelIndex || level >= _rcli)
            return "_lwsaa: " + std::to_string(level) + " is not a won campaign level";
        if (levelCount > 0 && !levelDatabase[static_cast<std::size_t>(level)]->unlocksSpell)
            return "_lwsaa: level " + std::to_string(level) + " grants no spell";
        if (std::find(_lwsaa.begin(), _lwsaa.begin() + static_cast<std::ptrdiff_t>(i), level) !=
            _lwsaa.begin() + static_cast<std::ptrdiff_t>(i))
            return "_lwsaa: level " + std::to_string(level) + " granted twice";
    }
    return std::nullopt;
}

std::string GameProgress::Serialized() const
{
    engine::Json root = engine::Json::object();
    root["_pf"] = static_cast<std::int32_t>(_pf);
    root["_rcli"] = _rcli;
    root["_as"] = _as;
    root["_lwsaa"] = _lwsaa;
    return root.dump();
}

void GameProgress::AssignValuesToGameController()
{
    GameController::GameType = GameController::GameTypeSelection::Campaign;
    GameController::PlayerFaction = _pf;
    GameController::reachedCampaignLevelIndex = _rcli;
    // Moving the lists spends this object: a second call would assign empty ones.
    GameController::acquiredSpells = std::move(_as);
    GameController::levelsWhereSpellsAlreadyAcquired = std::move(_lwsaa);
    _as.clear();
    _lwsaa.clear();
}
